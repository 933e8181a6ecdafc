#include "PlayerCountdown.h"

#include <algorithm>
#include <utility>

PlayerCountdown::PlayerCountdown(QObject* parent) : QObject(parent)
{
    m_secondTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_secondTimer, &QTimer::timeout, this, &PlayerCountdown::onSecondTick);
    m_ringTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_ringTimer, &QTimer::timeout, this, &PlayerCountdown::onRingTick);
}

void PlayerCountdown::setIntervals(std::chrono::milliseconds second, std::chrono::milliseconds ringTick)
{
    m_secondTimer.setInterval(second);
    m_ringTimer.setInterval(ringTick);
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
    m_ringTicks = 0;
    show(true, kSeconds, 0.0);
    m_secondTimer.start();
    m_ringTimer.start();
}

void PlayerCountdown::onRingTick()
{
    ++m_ringTicks;
    if (!m_running)
        return;
    const double tenth = double(m_ringTicks % 10) / 10.0;
    show(true, m_secondsLeft, std::clamp((double(kSeconds - m_secondsLeft) + tenth) / kSeconds, 0.0, 1.0));
}

void PlayerCountdown::onSecondTick()
{
    if (m_secondsLeft > 1) {
        show(m_running, m_secondsLeft - 1, m_ringProgress);
        return;
    }
    m_secondTimer.stop();
    m_done = true;
    m_ringTimer.stop();
    show(false, m_secondsLeft, 1.0);
    emit finished();
}

void PlayerCountdown::cancel()
{
    if (!m_running)
        return;
    m_secondTimer.stop();
    m_ringTimer.stop();
    m_done = false;
    // The finished video stays at its end; the countdown waits until it leaves the end.
    m_held = true;
    show(false, 0, 0.0);
}

void PlayerCountdown::skip()
{
    m_secondTimer.stop();
    m_ringTimer.stop();
    m_done = true;
    show(false, m_secondsLeft, 1.0);
}

void PlayerCountdown::stop()
{
    m_secondTimer.stop();
    m_ringTimer.stop();
    // Nothing is shown any more: no change is announced.
    m_running = false;
}
