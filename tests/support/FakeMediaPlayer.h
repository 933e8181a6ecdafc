/*
 * Stands in for the video backend, so that tests decide how each stream opens and can read back
 * what was asked of it. The player builds a controller with the outcome chosen for its address and
 * keeps it for inspection. A controller settles once, through the timer of initialize(), a call
 * from the test or release(), and settling wakes a waiting initialize(). Operations other than
 * release() pass through record() before they change any state, so a refused one still appears in
 * `calls` but leaves the state as it was.
 */
#pragma once
#include "platform/MediaPlayer.h"

#include <QCoroSignal>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

// A video controller that plays nothing. Its initialisation succeeds, fails or waits for
// finishInitialization(); every operation is recorded in `calls`.
class FakeVideoController : public VideoController {
    Q_OBJECT
public:
    enum class Outcome { Succeed, Fail, Wait };

    FakeVideoController(const QUrl& url, VideoPlayerOptions options, Outcome outcome, qint64 durationMs, int settleMs)
        : url(url), options(options), outcome(outcome), durationMs(durationMs), settleMs(settleMs)
    {
    }

    QUrl url;
    VideoPlayerOptions options;
    Outcome outcome;
    qint64 durationMs;
    int settleMs;  // how long a succeeding or failing initialisation takes
    QStringList calls;
    int releaseCount = 0;
    QSet<QString> failing;  // operations that throw, by name ("play", "setVolume", ...)
    VideoValue current;

    QUrl source() const override { return url; }

    QCoro::Task<> initialize() override
    {
        record(QStringLiteral("initialize"));
        // Even with a settleMs of 0 the outcome comes from the event loop, not within this call.
        // The controller is the timer's context, so destroying it first cancels the callback.
        if (outcome != Outcome::Wait)
            QTimer::singleShot(settleMs, this, [this] { finishInitialization(outcome == Outcome::Succeed); });
        // The flag is tested before waiting because the signal may already have gone out, as when
        // the test called finishInitialization() first; awaiting it then would not end.
        while (!m_settled)
            co_await qCoro(this, &FakeVideoController::settled);
        if (!m_opened)
            throw MediaPlayerError("the fake stream cannot be opened");
    }

    // Ends a waiting initialisation.
    void finishInitialization(bool opened)
    {
        // The first ending wins: a timer that fires after release() changes nothing.
        if (m_settled)
            return;
        m_settled = true;
        m_opened = opened && releaseCount == 0;
        if (m_opened) {
            current.initialized = true;
            current.durationMs = durationMs;
        }
        emit settled();
        emit valueChanged();
    }
    bool isPending() const { return !m_settled; }

    void setVolume(double volume) override
    {
        record(QStringLiteral("setVolume(%1)").arg(volume));
        current.volume = volume;
        emit valueChanged();
    }
    void setLooping(bool looping) override { record(looping ? QStringLiteral("setLooping(true)") : QStringLiteral("setLooping(false)")); }
    void setPlaybackSpeed(double speed) override
    {
        record(QStringLiteral("setPlaybackSpeed(%1)").arg(speed));
        speedSet = speed;
    }
    void play() override
    {
        record(QStringLiteral("play"));
        current.playing = true;
        emit valueChanged();
    }
    void pause() override
    {
        record(QStringLiteral("pause"));
        current.playing = false;
        emit valueChanged();
    }
    void seekTo(qint64 positionMs) override
    {
        record(QStringLiteral("seekTo(%1)").arg(positionMs));
        moveTo(positionMs);
    }
    void release() override
    {
        // Logged directly, since record() throws once releaseCount is above 0; a repeated release
        // is thus counted, not refused.
        calls << QStringLiteral("release");
        ++releaseCount;
        current.playing = false;
        // Fails an initialisation still pending, so its awaiter gets the exception. If already
        // settled, this returns at once and no valueChanged is emitted.
        finishInitialization(false);
    }
    bool isReleased() const override { return releaseCount > 0; }
    VideoValue value() const override { return current; }
    QVideoFrame currentFrame() const override { return {}; }

    // The video moved (played on or was sought): a change notification.
    void moveTo(qint64 positionMs)
    {
        // Not logged, unlike seekTo(), so a test can let the video play on without adding an
        // operation.
        current.positionMs = positionMs;
        emit valueChanged();
    }
    bool isPlaying() const { return current.playing; }
    double speedSet = 1.0;

signals:
    void settled();

private:
    void record(const QString& call)
    {
        calls << call;
        if (releaseCount > 0 && call != QStringLiteral("release"))
            throw MediaPlayerError("used after release");
        // Only the part before the bracket is looked up: setVolume(0.5) fails through the entry
        // "setVolume".
        if (failing.contains(call.section(u'(', 0, 0)))
            throw MediaPlayerError((call + QStringLiteral(" failed")).toStdString());
    }

    bool m_settled = false;
    bool m_opened = false;
};

// Creates fake controllers; the outcome of each address can be chosen beforehand.
class FakeMediaPlayer : public MediaPlayer {
public:
    FakeMediaPlayer() { MediaPlayer::setInstance(this); }
    ~FakeMediaPlayer() override
    {
        // A player installed after this one stays in place.
        if (&MediaPlayer::instance() == this)
            MediaPlayer::setInstance(nullptr);
    }

    FakeVideoController::Outcome fallback = FakeVideoController::Outcome::Succeed;
    QHash<QString, FakeVideoController::Outcome> outcomes;  // by the address as created
    qint64 durationMs = 60000;
    int settleMs = 0;
    // Shared ownership keeps controllers inspectable after the code under test drops them.
    QList<std::shared_ptr<FakeVideoController>> created;

    std::shared_ptr<VideoController> create(const QUrl& url, VideoPlayerOptions options) override
    {
        // Keys of `outcomes` need this percent-encoded form, with a space in a path written as
        // %20.
        const QString address = url.toString(QUrl::FullyEncoded);
        auto controller = std::make_shared<FakeVideoController>(url, options, outcomes.value(address, fallback), durationMs,
                                                                settleMs);
        created << controller;
        return controller;
    }

    QStringList addresses() const
    {
        QStringList list;
        for (const auto& c : created)
            list << c->url.toString(QUrl::FullyEncoded);
        return list;
    }
    FakeVideoController* last() const { return created.isEmpty() ? nullptr : created.last().get(); }
};
