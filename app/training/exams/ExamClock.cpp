#include "ExamClock.h"

namespace {
ExamClock::TickFactory s_ticks;
std::function<QDateTime()> s_now;
int s_delay = 2000;
} // namespace

namespace ExamClock {

std::unique_ptr<TickSource> makeTicks()
{
    return s_ticks ? s_ticks() : std::make_unique<TimerTickSource>();
}

QDateTime now()
{
    return s_now ? s_now() : QDateTime::currentDateTime();
}

void setTickFactory(TickFactory factory)
{
    s_ticks = std::move(factory);
}

void setNow(std::function<QDateTime()> now)
{
    s_now = std::move(now);
}

int advanceDelayMs()
{
    return s_delay;
}

void setAdvanceDelayMs(int ms)
{
    s_delay = ms;
}

} // namespace ExamClock
