/*
 * Supplies beats, monotonic time and a sleep built on the beats, using an installed replacement
 * where there is one, else a Qt timer and steady_clock.
 */
#include "TickSource.h"

#include <QCoroSignal>

namespace {
Ticks::Factory s_factory;
std::function<std::chrono::milliseconds()> s_steadyNow;
} // namespace

namespace Ticks {

std::unique_ptr<TickSource> make(std::chrono::milliseconds interval)
{
    return s_factory ? s_factory(interval) : std::make_unique<TimerTickSource>(interval);
}

void setFactory(Factory factory)
{
    s_factory = std::move(factory);
}

std::chrono::milliseconds steadyNow()
{
    if (s_steadyNow)
        return s_steadyNow();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void setSteadyNow(std::function<std::chrono::milliseconds()> now)
{
    s_steadyNow = std::move(now);
}

QCoro::Task<> sleepFor(std::chrono::milliseconds span)
{
    // Kept in the coroutine frame until its first beat, then destroyed, so a repeating source
    // wakes the sleeper once.
    const std::unique_ptr<TickSource> beat = make(span);
    beat->start();
    co_await qCoro(beat.get(), &TickSource::tick);
}

} // namespace Ticks
