#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

#include "platform/MediaPlayer.h"
#include "platform/TickSource.h"

// The countdown shown over a video that has reached its end, before the next one plays: six
// seconds, with a ring filling by tenths. What it shows comes from the time gone since its
// start on the steady clock, looked at on each beat of its tick source: late or lost beats
// never slow it down.
class PlayerCountdown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player's screen state makes its countdown.")

    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)
    Q_PROPERTY(double ringProgress READ ringProgress NOTIFY ringProgressChanged)

public:
    static constexpr int kSeconds = 6;
    // The countdown starts once the video is this close to its end.
    static constexpr qint64 kEndWindowMs = 200;

    explicit PlayerCountdown(QObject* parent = nullptr);
    ~PlayerCountdown() override;

    bool running() const { return m_running; }
    int secondsLeft() const { return m_secondsLeft; }
    double ringProgress() const { return m_ringProgress; }
    // The countdown of the current video has run out or was skipped.
    bool autoAdvanceDone() const { return m_done; }

    // How long one of its seconds lasts, and how often it looks at the time (a tenth of a
    // second for the ring); take effect for the countdowns started afterwards.
    void setIntervals(std::chrono::milliseconds second, std::chrono::milliseconds ringTick);

    // A new video is about to play: its end starts a countdown again.
    void rearm();
    // What the playing video reports: near its end the countdown starts.
    void follow(const VideoValue& value);
    // "Cancel": the countdown goes and waits until the video leaves its end.
    void cancel();
    // "Play now": the countdown ends at once, without finished().
    void skip();
    // The beats stop for good.
    void stop();

signals:
    void runningChanged();
    void secondsLeftChanged();
    void ringProgressChanged();
    // The countdown ran out: the next video is due.
    void finished();

private:
    void start();
    // A beat: the values shown follow the time gone, and the end comes once it is all gone.
    void onTick();
    void stopTicks();
    // Sets the values shown and emits the change signal of each one that moved.
    void show(bool running, int secondsLeft, double ringProgress);

    bool m_done = false;
    bool m_running = false;
    // Set by "Cancel" near the end; cleared once the position leaves the end window.
    bool m_held = false;
    int m_secondsLeft = 0;
    double m_ringProgress = 0.0;
    std::chrono::milliseconds m_second{1000};
    std::chrono::milliseconds m_tickInterval{100};
    // When the running countdown started, on the steady clock.
    std::chrono::milliseconds m_startedAt{0};
    std::unique_ptr<TickSource> m_ticks;
    std::chrono::milliseconds m_ticksInterval{0};  // the interval m_ticks was made with
};
