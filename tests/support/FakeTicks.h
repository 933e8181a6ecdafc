#pragma once
// Tick sources that beat when the test says so, a monotonic clock that moves only with them,
// and the exam clock's settable "now" on top.
#include "platform/TickSource.h"
#include "training/exams/ExamClock.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <functional>

class FakeTicks : public TickSource {
public:
    FakeTicks(std::chrono::milliseconds interval, std::function<std::chrono::milliseconds()> clock)
        : interval(std::max(interval, std::chrono::milliseconds(1))), m_clock(std::move(clock))
    {
    }

    const std::chrono::milliseconds interval;
    // When the next beat is due on the fake clock (while running).
    std::chrono::milliseconds due{0};

    void start() override
    {
        m_running = true;
        due = m_clock() + interval;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    // One beat now (only while running, as with a real timer).
    void beat()
    {
        if (m_running)
            emit tick();
    }

private:
    std::function<std::chrono::milliseconds()> m_clock;
    bool m_running = false;
};

// Installs fake tick sources and a fake monotonic clock for the test's life. Time passes only
// through advance(), where every running source beats at each of its due times on the way, in
// the order a timer would; jump() lets time pass with no beat at all, as on a busy thread, and
// beatLate() then brings the beats that have come due meanwhile, once each. After each beat
// the events it posted are delivered (a coroutine awaiting a signal resumes through one), as
// the event loop would before its next timer.
struct FakeClock {
    std::chrono::milliseconds steady{std::chrono::hours(100)};
    QList<QPointer<FakeTicks>> made;

    FakeClock()
    {
        current() = this;
        Ticks::setSteadyNow([this] { return steady; });
        Ticks::setFactory([this](std::chrono::milliseconds interval) {
            auto source = std::make_unique<FakeTicks>(interval, [this] { return steady; });
            made.append(source.get());
            return source;
        });
    }
    // A clock made after this one stays installed.
    ~FakeClock()
    {
        if (current() != this)
            return;
        current() = nullptr;
        Ticks::setFactory({});
        Ticks::setSteadyNow({});
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // The running sources, in the order they were made.
    QList<FakeTicks*> running() const
    {
        QList<FakeTicks*> list;
        for (const QPointer<FakeTicks>& source : made)
            if (source && source->isRunning())
                list << source.data();
        return list;
    }

    static FakeClock*& current()
    {
        static FakeClock* installed = nullptr;
        return installed;
    }

    // `span` passes; each beat may start, stop or make sources, which then count from there.
    void advance(std::chrono::milliseconds span)
    {
        const std::chrono::milliseconds end = steady + span;
        for (;;) {
            FakeTicks* next = nullptr;
            for (FakeTicks* source : running())
                if (source->due <= end && (!next || source->due < next->due))
                    next = source;
            if (!next)
                break;
            steady = std::max(steady, next->due);
            next->due += next->interval;
            next->beat();
            QCoreApplication::sendPostedEvents();
        }
        steady = end;
    }
    // `span` passes and no source beats.
    void jump(std::chrono::milliseconds span) { steady += span; }
    // Every running source whose beat is due beats once now; the next beat is an interval on.
    void beatLate()
    {
        for (FakeTicks* source : running()) {
            if (source->due > steady)
                continue;
            source->due = steady + source->interval;
            source->beat();
            QCoreApplication::sendPostedEvents();
        }
    }
};

// The exam clock's fake: its beats, and the wall clock the exam's dates and names come from.
struct FakeExamClock {
    FakeClock clock;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));

    FakeExamClock()
    {
        ExamClock::setNow([this] { return now; });
        ExamClock::setAdvanceDelayMs(20);
    }
    ~FakeExamClock()
    {
        ExamClock::setNow({});
        ExamClock::setAdvanceDelayMs(2000);
    }
    // Seconds pass on the wall clock and on the exam clock.
    void pass(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            now = now.addSecs(1);
            clock.advance(std::chrono::seconds(1));
        }
    }
};
