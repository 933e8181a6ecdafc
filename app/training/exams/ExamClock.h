#pragma once
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// The exam clock's beat: tick() once a second while running.
class TickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
signals:
    void tick();
};

class TimerTickSource : public TickSource {
public:
    TimerTickSource()
    {
        m_timer.setInterval(1000);
        connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// What the run screens take their time from; tests put their own.
namespace ExamClock {
using TickFactory = std::function<std::unique_ptr<TickSource>()>;
std::unique_ptr<TickSource> makeTicks();
QDateTime now();
void setTickFactory(TickFactory factory);
void setNow(std::function<QDateTime()> now);
// The pause between an exam answer and the next question (2 s).
int advanceDelayMs();
void setAdvanceDelayMs(int ms);
} // namespace ExamClock
