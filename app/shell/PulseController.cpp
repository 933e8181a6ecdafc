/*
 * Derives a repeating pulse from elapsed time instead of counting ticks, so a late tick does not
 * shift the cycle.
 */
#include "PulseController.h"

#include <cmath>

PulseController::PulseController(QObject* parent) : QObject(parent), m_beat(Ticks::make(kStep))
{
    connect(m_beat.get(), &TickSource::tick, this, &PulseController::follow);
}

void PulseController::setRunning(bool running)
{
    // A repeated start would reset m_startedAt and lose the time already run.
    if (running == m_running)
        return;
    if (running) {
        m_startedAt = Ticks::steadyNow();
        m_beat->start();
    } else {
        // Read before m_running changes, because elapsed() adds the current run only while it is
        // true.
        m_before = elapsed();
        m_beat->stop();
    }
    m_running = running;
    emit runningChanged();
}

double PulseController::valueAt(std::chrono::milliseconds elapsed)
{
    // A full cycle is 1600 ms. At 1200 ms the way back gives (1600 - 1200) / 800 = 0.5, hence
    // 1.075.
    const auto inCycle = elapsed % (2 * kLeg);
    const double forward = inCycle < kLeg ? double(inCycle.count()) / kLeg.count()
                                          : double((2 * kLeg - inCycle).count()) / kLeg.count();
    // Ease in and out: quadratic on each half of the leg.
    const double eased = forward < 0.5 ? 2 * forward * forward : 1 - 2 * (1 - forward) * (1 - forward);
    return kFrom + (kTo - kFrom) * eased;
}

double PulseController::shownAt(std::chrono::milliseconds elapsed)
{
    // Each step is 0.0125. At 300 ms the value 1.0422 lies 3.375 steps up and is shown as 1.0375.
    const double step = (kTo - kFrom) / kLevels;
    return kFrom + step * std::round((valueAt(elapsed) - kFrom) / step);
}

std::chrono::milliseconds PulseController::elapsed() const
{
    return m_running ? m_before + (Ticks::steadyNow() - m_startedAt) : m_before;
}

void PulseController::follow()
{
    const double value = shownAt(elapsed());
    // Exact comparison works because the same step yields the same double.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}
