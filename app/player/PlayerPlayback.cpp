/*
 * Opens a video address, drives its controller and keeps the values the player page shows. An
 * opening runs from load() to initializePlay(), which plays the video or loads another form of the
 * address, and ends in giveUp() when no retry is left. m_current is the controller shown, while
 * m_live holds each one still to be released, so a replaced controller can outlast its turn.
 * Changes reach the page through announce(), which compares two snapshots and emits the signals of
 * what moved. Code that resumes after a wait must check that this object is alive, not closed, and
 * still showing the same controller.
 */
#include "PlayerPlayback.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Zone.h"
#include "navigation/ScreenGuard.h"
#include "platform/Http.h"
#include "platform/TickSource.h"
#include "platform/UrlLauncher.h"
#include "ui/MessageBar.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// Must stay in ascending order: speedUp() and speedDown() step to the neighbouring entry.
const QList<double> PlayerPlayback::kSpeeds = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

// Shared by the first load and its automatic retries, so that the last failure still knows where
// the opening began.
struct PlayerPlayback::Opening {
    QString address;             // the normalised address first opened
    bool cacheBustDone = false;  // the cache-busting retry is made once per opening
};

namespace {

const QString kFailureNotice = u"Failed to open video. Trying external player."_s;

// The outcome of an initialisation that may outlast its waiter.
class InitRace : public QObject {
    Q_OBJECT
public:
    // Tells the two causes of done() apart: it stays false when the time limit emitted the signal.
    bool finished = false;
    std::exception_ptr error;
signals:
    void done();
};

// Both pointers are taken by value, so the controller and the race live on in this coroutine after
// the waiter has given up.
QCoro::Task<> watchInitialization(std::shared_ptr<VideoController> controller, std::shared_ptr<InitRace> race)
{
    try {
        co_await controller->initialize();
    } catch (...) {
        // Kept for the waiter to rethrow, since nobody awaits this task.
        race->error = std::current_exception();
    }
    race->finished = true;
    emit race->done();
}

// Waits for the initialisation at most `limit`; the initialisation itself goes on.
QCoro::Task<> initializeWithin(std::shared_ptr<VideoController> controller, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<InitRace>();
    watchInitialization(controller, race);
    // An initialisation that ends without suspending has already emitted done(). Waiting for it
    // now would miss that signal and last until the limit.
    if (!race->finished) {
        // The limit is the first beat of a source of that interval.
        const std::unique_ptr<TickSource> limitBeat = Ticks::make(limit);
        QObject::connect(limitBeat.get(), &TickSource::tick, race.get(), &InitRace::done);
        limitBeat->start();
        co_await qCoro(race.get(), &InitRace::done);
    }
    // Whichever signal ended the wait, the flag decides: an initialisation that has finished
    // counts even if the limit's beat comes too.
    if (!race->finished)
        throw MediaPlayerError("the video did not open within the time limit");
    if (race->error)
        std::rethrow_exception(race->error);
}

// The message for the user when `error` says that no video player can be made.
std::optional<QString> unavailableMessage(const std::exception_ptr& error)
{
    // An exception_ptr can be inspected only by throwing it again; errors of other types give no
    // message and take the ordinary failure path.
    try {
        std::rethrow_exception(error);
    } catch (const MediaPlayerUnavailable& e) {
        return e.message();
    } catch (...) {
        return std::nullopt;
    }
}

QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace

// The first snapshot is the starting state, so the first announce() reports only what has changed
// since.
PlayerPlayback::PlayerPlayback(QObject* parent) : QObject(parent), m_shown(shown()) {}

PlayerPlayback::~PlayerPlayback()
{
    close();
}

// ---- values shown ----

PlayerPlayback::Shown PlayerPlayback::shown() const
{
    const VideoValue v = value();
    return {.controller = m_current.get(),
            .area = videoArea(),
            .aspectRatio = aspectRatio(),
            .lastAttempted = m_lastAttempted,
            .failureText = failureText(),
            .playing = v.playing,
            .positionMs = v.positionMs,
            .durationMs = v.durationMs,
            .volume = v.volume,
            .volumeLevel = m_volumeLevel,
            .speed = m_speed,
            .showRemaining = m_showRemaining};
}

void PlayerPlayback::announce()
{
    const Shown now = shown();
    // The new snapshot is stored before any signal goes out, so a handler that causes another
    // announce() compares with current values and does not repeat these changes.
    const Shown was = std::exchange(m_shown, now);
    if (now.controller != was.controller || now.area != was.area || now.aspectRatio != was.aspectRatio
        || now.lastAttempted != was.lastAttempted || now.failureText != was.failureText)
        emit videoChanged();
    if (now.playing != was.playing)
        emit playingChanged();
    if (now.durationMs != was.durationMs)
        emit durationChanged();
    // The seek fraction and the time text follow the duration and the kind of time shown too.
    if (now.positionMs != was.positionMs || now.durationMs != was.durationMs || now.showRemaining != was.showRemaining)
        emit positionChanged();
    if (now.volume != was.volume || now.volumeLevel != was.volumeLevel)
        emit volumeChanged();
    if (now.speed != was.speed)
        emit speedChanged();
    if (now.showRemaining != was.showRemaining)
        emit showRemainingTimeChanged();
}

PlayerPlayback::VideoArea PlayerPlayback::videoArea() const
{
    // The order of the tests matters: a playable video wins over the other states, and a failure
    // counts only once giveUp() has recorded an address. Between a failure and its automatic retry
    // the area therefore still says Loading.
    if (usable() && value().initialized)
        return VideoArea::Ready;
    if (m_currentFailed && !m_givenUp.isEmpty())
        return VideoArea::Failed;
    if (m_current || !m_lastAttempted.isEmpty())
        return VideoArea::Loading;
    return VideoArea::Empty;
}

int PlayerPlayback::volumePercent() const
{
    // Rounded, not cut: 0.29 * 100 is slightly below 29 in floating point and would otherwise show
    // as 28.
    return int(std::lround(volume() * 100.0));
}

double PlayerPlayback::aspectRatio() const
{
    const double ratio = value().aspectRatio;
    // Until the video reports a usable ratio, the area is laid out as 16:9.
    return ratio > 0 ? ratio : 16.0 / 9.0;
}

double PlayerPlayback::seekFraction() const
{
    const VideoValue v = value();
    // A duration of zero means there is nothing to divide by, and the seek bar stays at its start.
    if (v.durationMs < 1)
        return 0.0;
    return std::clamp(double(v.positionMs) / double(v.durationMs), 0.0, 1.0);
}

QString PlayerPlayback::timeText() const
{
    const VideoValue v = value();
    // With a duration of 90000 ms and a position of 30500 ms, 59500 ms remain and the text is
    // "-00:59". A position past the end gives "-00:00".
    if (m_showRemaining)
        return u"-"_s + fmt(std::max<qint64>(0, v.durationMs - v.positionMs));
    return fmt(v.durationMs);
}

QString PlayerPlayback::fmt(qint64 ms)
{
    // Parts of a second are dropped and negative times count as zero. 3725000 ms is 3725 s, shown
    // as "01:02:05"; 65999 ms is shown as "01:05", without hours.
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    if (hours > 0)
        return two(hours) + u':' + two(minutes) + u':' + two(seconds);
    return two(minutes) + u':' + two(seconds);
}

// ---- opening ----

void PlayerPlayback::open(const QString& address)
{
    // A fresh Opening allows the cache-busting retry again.
    load(address, std::make_shared<Opening>());
}

QString PlayerPlayback::failureText() const
{
    if (videoArea() != VideoArea::Failed)
        return {};
    return m_handedOut ? u"This video cannot be played here. It was handed to your default player."_s
                       : u"This video cannot be played."_s;
}

void PlayerPlayback::retry()
{
    if (m_closed || m_givenUp.isEmpty())
        return;
    // A copy is needed because load() takes the address by reference and setCurrent() empties
    // m_givenUp on the way.
    const QString address = m_givenUp;  // the new opening clears it
    try {
        open(address);
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

void PlayerPlayback::giveUp(const QString& address)
{
    m_givenUp = address;
    m_handedOut = false;
    const QUrl url(address);
    // Only https addresses go to the desktop; for others the failure text says just that the video
    // cannot be played.
    if (url.scheme() == u"https"_s) {
        m_handedOut = true;
        // An address is handed over once. When it fails again it still counts as handed, but no
        // second external player is opened.
        if (!m_handedOutAddresses.contains(address)) {
            // Told as handed at once: the desktop's player may answer only when it ends.
            m_handedOutAddresses.insert(address);
            Zone::spawn(handOut(address));
        }
    }
    announce();
}

QCoro::Task<> PlayerPlayback::handOut(QString address)
{
    // The launch may outlast this object, so the pointer is tested before any member is touched.
    const QPointer<PlayerPlayback> self(this);
    const QUrl url(address);
    const bool taken = co_await UrlLauncher::instance().launch(url);
    if (taken || !self)
        co_return;
    qCWarning(lcPlayer, "The desktop did not take %s", qPrintable(Http::redacted(url)));
    // Forgetting the address lets a later failure hand it over again.
    m_handedOutAddresses.remove(address);
    // Another opening may have begun during the launch; its text must not change because of this
    // answer.
    if (m_givenUp == address && !m_closed) {
        m_handedOut = false;
        announce();
    }
}

void PlayerPlayback::close()
{
    if (m_closed)
        return;
    // Set before anything is released, so that an initializePlay() resuming later sees it and
    // leaves the controllers alone.
    m_closed = true;
    if (m_current)
        detachCompletionListener(m_current.get());
    // Cut before the releases, so that a value reported by a controller shutting down announces
    // nothing.
    disconnect(m_valueConnection);
    // The list is emptied first: releaseController() then finds nothing in it and cannot release a
    // controller a second time.
    const QList<std::shared_ptr<VideoController>> live = std::exchange(m_live, {});
    for (const std::shared_ptr<VideoController>& controller : live)
        controller->release();
}

void PlayerPlayback::load(const QString& address, std::shared_ptr<Opening> opening, bool normalize)
{
    const QString n = normalize ? VideoAddress::normalize(address, m_hosts) : address;
    // Retries pass the same Opening, so the first address stays while n changes.
    if (opening->address.isEmpty())
        opening->address = n;
    // Strict parsing makes a malformed address invalid instead of having it repaired.
    const QUrl uri(n, QUrl::StrictMode);
    // Checked before any controller changes, so a refused address leaves the current video as it
    // was and the caller gets the exception.
    if (!VideoAddress::isPlayable(uri))
        throw AppException(uri.isValid() ? u"Cannot play the video address "_s + Http::redacted(uri)
                                         : u"Cannot play a video address that is not valid"_s);
    std::shared_ptr<VideoController> controller =
        MediaPlayer::instance().create(uri, {.mixWithOthers = true, .allowBackgroundPlayback = false});
    m_live.append(controller);
    // The controller replaced here stays in m_live; releaseReplaced() releases it once the new one
    // has started or failed.
    setCurrent(controller);
    m_lastAttempted = n;
    m_tried.insert(n);
    // setCurrent() has already announced the controller, but m_lastAttempted was set after it.
    announce();
    // Later failures do not reach the caller of load(); initializePlay() deals with them.
    Zone::spawn(initializePlay(controller, n, std::move(opening)));
}

QCoro::Task<> PlayerPlayback::initializePlay(std::shared_ptr<VideoController> controller, QString address,
                                             std::shared_ptr<Opening> opening)
{
    // Taken before the first wait. After a wait it is tested ahead of m_closed, because reading a
    // member of a destroyed object is not allowed.
    const auto alive = ScreenGuard::of(this);
    std::exception_ptr failure;
    try {
        co_await initializeWithin(controller, m_startLimit);
        // Closed: close() has released every controller.
        if (!alive || m_closed)
            co_return;
        // Replaced by a later opening while it was starting: it never plays.
        if (controller != m_current) {
            releaseController(controller);
            co_return;
        }
        // A volume chosen while nothing was playing takes effect here.
        controller->setVolume(m_volumeLevel);
        controller->setLooping(false);
        // Each video starts at normal speed, whatever the previous one used.
        m_speed = 1.0;
        emit aboutToPlay();
        announce();
        // Only the new controller may reach progressed(), so a replaced video's end is not taken
        // for this one's.
        for (const std::shared_ptr<VideoController>& other : std::as_const(m_live))
            if (other != controller)
                detachCompletionListener(other.get());
        // Connected before play(), so that the first values reported by playback are not missed.
        attachCompletionListener(controller.get());
        controller->play();
    } catch (...) {
        // The failure is only recorded here and handled below, after the checks that also apply to
        // a success. It may come from the time limit, the initialisation or the calls that start
        // playback.
        failure = std::current_exception();
    }
    if (!alive || m_closed)
        co_return;
    if (!failure) {
        // The replaced controllers go only now, when the new one has been told to play.
        releaseReplaced();
        emit started();
        co_return;
    }
    // The failure of a video that is no longer shown is dropped without a notice or a retry.
    if (controller != m_current) {
        releaseController(controller);
        co_return;
    }
    // No player can be made here: no retry would do better, and the page goes back to its
    // invitation to open a video.
    if (const std::optional<QString> unavailable = unavailableMessage(failure)) {
        releaseController(controller);
        // Cleared before setCurrent() announces: with an address still here and no controller,
        // videoArea() would say Loading instead of Empty.
        m_lastAttempted.clear();
        setCurrent(nullptr);
        releaseReplaced();
        MessageBar::instance()->showError(*unavailable);
        co_return;
    }
    qCWarning(lcPlayer, "Cannot open %s: %s", qPrintable(Http::redacted(QUrl(address))),
                 qPrintable(describe(failure)));
    // Even if it opens late, a failed video is neither shown nor driven.
    m_currentFailed = true;
    detachCompletionListener(controller.get());
    announce();
    MessageBar::instance()->show(kFailureNotice);

    // The archive keeps a video under two names; the other one is tried once.
    if (const std::optional<QString> variant = VideoAddress::alternateArchiveVariant(address, m_hosts.archiveDomain);
        variant && !m_tried.contains(*variant)) {
        // Recorded here as well as in load(), which stores the normalised form and may so store a
        // different text. This keeps two failing names from calling each other without end.
        m_tried.insert(*variant);
        // The failed controller is still m_current and survives this call; it is released after
        // load() has put another in its place.
        releaseReplaced();
        try {
            load(*variant, opening);
        } catch (...) {
            Zone::report(std::current_exception());
        }
        co_return;
    }
    // A stale cached copy of a code-hosting file: once per opening, with a fresh query that
    // is kept as it is (normalising would strip it again).
    try {
        if (!opening->cacheBustDone && VideoAddress::isCodeHosting(address, m_hosts)) {
            // The current time in milliseconds makes the query differ from earlier ones.
            const QString busted = VideoAddress::withCacheBuster(address, QDateTime::currentMSecsSinceEpoch());
            if (!m_tried.contains(busted)) {
                // Set before loading, so that a failure of the busted address goes on to giveUp()
                // instead of adding another query.
                opening->cacheBustDone = true;
                m_tried.insert(busted);
                releaseReplaced();
                load(busted, opening, false);
                co_return;
            }
        }
    } catch (...) {
    }
    // No retry left: the failed controller stays, behind the notice and its retry.
    releaseReplaced();
    // The first address is given up, not the variant or busted one that failed last, so retry()
    // and the external player get what was opened.
    giveUp(opening->address);
}

void PlayerPlayback::setCurrent(std::shared_ptr<VideoController> controller)
{
    // Only the current controller may drive announce(); without this a replaced one would go on
    // triggering it.
    disconnect(m_valueConnection);
    m_current = std::move(controller);
    m_currentFailed = false;
    // The failure belonged to the previous controller. Clearing it also takes away the failure
    // text and makes retry() do nothing.
    m_givenUp.clear();
    if (m_current) {
        // QML sees the controller; its lifetime stays with this state.
        QQmlEngine::setObjectOwnership(m_current.get(), QQmlEngine::CppOwnership);
        m_valueConnection = connect(m_current.get(), &VideoController::valueChanged, this, &PlayerPlayback::announce);
    }
    announce();
}

void PlayerPlayback::releaseController(const std::shared_ptr<VideoController>& controller)
{
    // Each controller is released once, by whoever comes first.
    if (controller && m_live.removeOne(controller)) {
        detachCompletionListener(controller.get());
        controller->release();
    }
}

void PlayerPlayback::releaseReplaced()
{
    // A copy, because releaseController() removes entries from m_live during the loop.
    const QList<std::shared_ptr<VideoController>> live = m_live;
    for (const std::shared_ptr<VideoController>& controller : live)
        if (controller != m_current)
            releaseController(controller);
}

void PlayerPlayback::attachCompletionListener(VideoController* controller)
{
    // The unique connection keeps a second attach from calling progressed() twice for each change.
    if (controller)
        connect(controller, &VideoController::valueChanged, this, &PlayerPlayback::progressed, Qt::UniqueConnection);
}

void PlayerPlayback::detachCompletionListener(VideoController* controller)
{
    // Names the slot, so the connection to announce() on the same signal stays.
    if (controller)
        disconnect(controller, &VideoController::valueChanged, this, &PlayerPlayback::progressed);
}

// ---- controls ----

void PlayerPlayback::togglePlay()
{
    if (!usable())
        return;
    if (value().playing)
        m_current->pause();
    else
        m_current->play();
}

void PlayerPlayback::seekBy(qint64 deltaMs)
{
    if (!usable())
        return;
    const VideoValue v = value();
    // Kept within the video: from 5000 ms, a step of -10000 ms goes to 0. While the duration is 0,
    // the target is 0 as well.
    m_current->seekTo(std::clamp<qint64>(v.positionMs + deltaMs, 0, std::max<qint64>(0, v.durationMs)));
}

void PlayerPlayback::seekToFraction(double fraction)
{
    if (!usable())
        return;
    // A fraction of 0.25 in a video of 200000 ms seeks to 50000 ms.
    m_current->seekTo(std::llround(std::clamp(fraction, 0.0, 1.0) * double(value().durationMs)));
}

void PlayerPlayback::setSpeed(double speed)
{
    if (!usable())
        return;
    m_current->setPlaybackSpeed(speed);
    m_speed = speed;
    announce();
}

void PlayerPlayback::speedUp()
{
    // Exact comparison works because each listed speed is a sum of powers of two. A speed not in
    // the list counts as 1.0, so the next step up is 1.25.
    const auto it = std::find(kSpeeds.begin(), kSpeeds.end(), m_speed);
    const qsizetype i = it == kSpeeds.end() ? kSpeeds.indexOf(1.0) : it - kSpeeds.begin();
    // At the last entry the index stays put, so 2.0 is set again.
    setSpeed(kSpeeds.at(std::min<qsizetype>(i + 1, kSpeeds.size() - 1)));
}

void PlayerPlayback::speedDown()
{
    const auto it = std::find(kSpeeds.begin(), kSpeeds.end(), m_speed);
    const qsizetype i = it == kSpeeds.end() ? kSpeeds.indexOf(1.0) : it - kSpeeds.begin();
    // The index stops at 0, so the slowest speed is 0.5.
    setSpeed(kSpeeds.at(std::max<qsizetype>(i - 1, 0)));
}

void PlayerPlayback::setVolume(double volume)
{
    if (m_closed)
        return;
    // Remembered even when no video can take it; initializePlay() applies it to the next one.
    m_volumeLevel = std::clamp(volume, 0.0, 1.0);
    if (usable())
        m_current->setVolume(m_volumeLevel);
    announce();
}

void PlayerPlayback::toggleMute()
{
    if (!usable())
        return;
    const double now = value().volume;
    if (now > 0) {
        // The level heard before muting is kept for the way back. A video opened while muted
        // starts at this level, not silent.
        m_volumeLevel = now;
        m_current->setVolume(0.0);
    } else {
        // If the level itself was set to 0 there is nothing to return to, and half volume makes
        // the sound audible again.
        m_current->setVolume(m_volumeLevel > 0 ? m_volumeLevel : 0.5);
    }
    announce();
}

void PlayerPlayback::toggleRemainingTime()
{
    // Needs no video: the choice holds for those opened later too.
    m_showRemaining = !m_showRemaining;
    announce();
}

#include "PlayerPlayback.moc"
