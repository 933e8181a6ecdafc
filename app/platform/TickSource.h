#pragma once
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

// A beat: tick() once an interval while running, the first one an interval after start().
// Beats may come late (a busy thread) or be lost, so a remaining time is never a count of
// them: it is a deadline against Ticks::steadyNow(), looked at when a beat comes.
class TickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts again from now when already running.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
signals:
    void tick();
};

class TimerTickSource : public TickSource {
public:
    explicit TimerTickSource(std::chrono::milliseconds interval)
    {
        // Never early: a beat is due at a whole interval (coarse timers may come 5 % early).
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Where the program's beats and its monotonic time come from; tests put their own
// (tests/support/FakeTicks.h), so that time passes only when they say.
namespace Ticks {
using Factory = std::function<std::unique_ptr<TickSource>(std::chrono::milliseconds interval)>;
// A new beat of this interval, not yet running.
std::unique_ptr<TickSource> make(std::chrono::milliseconds interval);
void setFactory(Factory factory);

// Monotonic time since an unspecified start: never goes back, never jumps with the wall clock.
std::chrono::milliseconds steadyNow();
void setSteadyNow(std::function<std::chrono::milliseconds()> now);

// Resumes once `span` has passed: at the first beat of a source of that interval.
QCoro::Task<> sleepFor(std::chrono::milliseconds span);
} // namespace Ticks
