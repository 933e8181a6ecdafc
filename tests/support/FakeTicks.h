#pragma once
// An exam clock that beats when the test says so, and a settable "now".
#include "training/exams/ExamClock.h"

#include <QPointer>

class FakeTicks : public TickSource {
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    // One second passes (only while running, as with a real timer).
    void beat()
    {
        if (m_running)
            emit tick();
    }

private:
    bool m_running = false;
};

// Installs the fake clock for the test's life; `ticks` is the last clock a run made.
struct FakeExamClock {
    QPointer<FakeTicks> ticks;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));

    FakeExamClock()
    {
        ExamClock::setTickFactory([this] {
            auto made = std::make_unique<FakeTicks>();
            ticks = made.get();
            return made;
        });
        ExamClock::setNow([this] { return now; });
        ExamClock::setAdvanceDelayMs(20);
    }
    ~FakeExamClock()
    {
        ExamClock::setTickFactory({});
        ExamClock::setNow({});
        ExamClock::setAdvanceDelayMs(2000);
    }
    // Seconds pass on the wall clock and on the exam clock.
    void pass(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            now = now.addSecs(1);
            if (ticks)
                ticks->beat();
        }
    }
};
