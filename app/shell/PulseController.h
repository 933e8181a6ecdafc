#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

#include "platform/TickSource.h"

// The home title's pulse: 1.0 to 1.15 and back, 800 ms each way with an ease-in-out curve, for
// ever. The value follows the monotonic clock, looked at every kStep, and moves in kLevels equal
// steps from one end to the other: each step grows the emoji's edge by about a third of a pixel,
// and the window draws one frame per step (15 a second on average, more in the middle of a leg,
// fewer near its ends) instead of one per screen refresh. Paused, it keeps its place in the
// cycle and goes on from there.
class PulseController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
public:
    static constexpr std::chrono::milliseconds kLeg{800};
    static constexpr std::chrono::milliseconds kStep{16};
    static constexpr int kLevels = 12;
    static constexpr double kFrom = 1.0;
    static constexpr double kTo = 1.15;

    explicit PulseController(QObject* parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);
    double value() const { return m_value; }

    // The value `elapsed` into the cycle, and the step shown for it.
    static double valueAt(std::chrono::milliseconds elapsed);
    static double shownAt(std::chrono::milliseconds elapsed);

signals:
    void runningChanged();
    void valueChanged();

private:
    std::chrono::milliseconds elapsed() const;
    void follow();

    std::unique_ptr<TickSource> m_beat;
    bool m_running = false;
    double m_value = kFrom;
    std::chrono::milliseconds m_before{0};   // the cycle's time run before the last start
    std::chrono::milliseconds m_startedAt{0};
};
