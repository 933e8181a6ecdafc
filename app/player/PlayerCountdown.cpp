#include "PlayerCountdown.h"

#include <algorithm>
#include <utility>

PlayerCountdown::PlayerCountdown(QObject* parent) : QObject(parent) {}

PlayerCountdown::~PlayerCountdown() = default;

void PlayerCountdown::setIntervals(std::chrono::milliseconds second, std::chrono::milliseconds ringTick)
{
    m_second = std::max(second, std::chrono::milliseconds(1));
    m_tickInterval = std::max(ringTick, std::chrono::milliseconds(1));
}

void PlayerCountdown::show(bool running, int secondsLeft, double ringProgress)
{
    const bool runningMoved = std::exchange(m_running, running) != running;
    const bool secondsMoved = std::exchange(m_secondsLeft, secondsLeft) != secondsLeft;
    const bool ringMoved = std::exchange(m_ringProgress, ringProgress) != ringProgress;
    if (runningMoved)
        emit runningChanged();
    if (secondsMoved)
        emit secondsLeftChanged();
    if (ringMoved)
        emit ringProgressChanged();
}

void PlayerCountdown::rearm()
{
    m_done = false;
    m_held = false;
}

void PlayerCountdown::follow(const VideoValue& v)
{
    const qint64 remaining = v.durationMs - v.positionMs;
    if (remaining > kEndWindowMs)
        m_held = false;
    if (!v.initialized || v.durationMs == 0 || m_done || m_running || m_held)
        return;
    if (remaining <= kEndWindowMs)
        start();
}

void PlayerCountdown::start()
{
    // A source of another interval replaces the old one, which may be the one beating now.
    if (!m_ticks || m_ticksInterval != m_tickInterval) {
        if (m_ticks) {
            m_ticks->stop();
            m_ticks.release()->deleteLater();
        }
        m_ticks = Ticks::make(m_tickInterval);
        m_ticksInterval = m_tickInterval;
        connect(m_ticks.get(), &TickSource::tick, this, &PlayerCountdown::onTick);
    }
    m_startedAt = Ticks::steadyNow();
    show(true, kSeconds, 0.0);
    m_ticks->start();
}

void PlayerCountdown::onTick()
{
    if (!m_running)
        return;
    const qint64 gone = std::max<qint64>(0, (Ticks::steadyNow() - m_startedAt).count());
    const qint64 second = m_second.count();
    if (gone >= kSeconds * second) {
        stopTicks();
        m_done = true;
        show(false, m_secondsLeft, 1.0);
        emit finished();
        return;
    }
    // Whole tenths gone: the ring moves on by tenths, the number by seconds, together.
    const qint64 tenths = gone * 10 / second;
    show(true, kSeconds - int(gone / second), std::clamp(double(tenths) / (10.0 * kSeconds), 0.0, 1.0));
}

void PlayerCountdown::stopTicks()
{
    if (m_ticks)
        m_ticks->stop();
}

void PlayerCountdown::cancel()
{
    if (!m_running)
        return;
    stopTicks();
    m_done = false;
    // The finished video stays at its end; the countdown waits until it leaves the end.
    m_held = true;
    show(false, 0, 0.0);
}

void PlayerCountdown::skip()
{
    stopTicks();
    m_done = true;
    show(false, m_secondsLeft, 1.0);
}

void PlayerCountdown::stop()
{
    stopTicks();
    // Nothing is shown any more: no change is announced.
    m_running = false;
}
