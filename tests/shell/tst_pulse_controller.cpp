// The home title's pulse on a fake clock: 1.0 to 1.15 and back, 800 ms each way, eased in and
// out, shown in small steps (within half a step of the curve, both ends reached); a pause keeps
// its place in the cycle and lets no beat run.
#include "FakeTicks.h"
#include "TestMain.h"
#include "shell/PulseController.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

class PulseControllerTest : public QObject {
    Q_OBJECT
    static constexpr double kHalfStep = 0.15 / 12 / 2 + 1e-9;

private slots:
    void followsTheCycle_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<double>("expected");
        // Ease in and out: a quarter of a leg covers an eighth of the way, half a leg half.
        QTest::newRow("start") << 0 << 1.0;
        QTest::newRow("a quarter up") << 200 << 1.0 + 0.15 / 8;
        QTest::newRow("half way up") << 400 << 1.075;
        QTest::newRow("three quarters up") << 600 << 1.15 - 0.15 / 8;
        QTest::newRow("top") << 800 << 1.15;
        QTest::newRow("half way down") << 1200 << 1.075;
        QTest::newRow("back to rest") << 1600 << 1.0;
        QTest::newRow("next cycle, a quarter up") << 1800 << 1.0 + 0.15 / 8;
        QTest::newRow("tenth cycle's top") << 15200 << 1.15;
    }
    void followsTheCycle()
    {
        QFETCH(int, at);
        QFETCH(double, expected);
        FakeClock clock;
        PulseController pulse;
        QCOMPARE(pulse.value(), 1.0);
        pulse.setRunning(true);
        clock.advance(std::chrono::milliseconds(at));
        QVERIFY2(qAbs(pulse.value() - expected) <= kHalfStep, qPrintable(QString::number(pulse.value(), 'f', 6)));
    }

    void lateBeatsShowWhereTheCycleIs()
    {
        FakeClock clock;
        PulseController pulse;
        pulse.setRunning(true);
        // A busy thread: no beat for 780 ms, then one.
        clock.jump(780ms);
        clock.beatLate();
        QVERIFY(pulse.value() > 1.15 - kHalfStep);
    }

    void aPauseKeepsItsPlace()
    {
        FakeClock clock;
        PulseController pulse;
        pulse.setRunning(true);
        clock.advance(400ms);
        QVERIFY(qAbs(pulse.value() - 1.075) <= kHalfStep);
        QSignalSpy changes(&pulse, &PulseController::valueChanged);
        pulse.setRunning(false);
        QVERIFY(clock.running().isEmpty());
        clock.advance(5s);
        QCOMPARE(changes.count(), 0);
        pulse.setRunning(true);
        clock.advance(400ms);
        QCOMPARE(pulse.value(), 1.15);
    }

    // Both ends are shown as they are; the steps between are small enough not to be seen (a
    // third of a pixel at the emoji's edge) and each is one frame.
    void stepsAreSmallAndReachBothEnds()
    {
        FakeClock clock;
        PulseController pulse;
        QSignalSpy changes(&pulse, &PulseController::valueChanged);
        pulse.setRunning(true);
        double lowest = 2, highest = 0, previous = pulse.value(), largest = 0;
        for (int ms = 0; ms < 1600; ms += 4) {
            clock.advance(4ms);
            lowest = std::min(lowest, pulse.value());
            highest = std::max(highest, pulse.value());
            largest = std::max(largest, qAbs(pulse.value() - previous));
            previous = pulse.value();
        }
        QCOMPARE(highest, 1.15);
        QCOMPARE(lowest, 1.0);
        // 57.6 px of emoji: a step of 0.0125 moves each edge by 0.36 px.
        QVERIFY2(largest <= 0.0126, qPrintable(QString::number(largest)));
        // At most a frame per step, both ways, and never one per screen refresh (96 a cycle).
        QVERIFY2(changes.count() <= 2 * 12 + 2, qPrintable(QString::number(changes.count())));
    }
};

SKYVANE_TEST_MAIN(PulseControllerTest)
#include "tst_pulse_controller.moc"
