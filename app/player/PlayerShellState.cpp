#include "PlayerShellState.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Zone.h"
#include "navigation/RootNavigator.h"
#include "platform/Http.h"
#include "platform/Settings.h"
#include "platform/WindowManager.h"
#include "ui/MessageBar.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QList<double> PlayerShellState::kSpeeds = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

struct PlayerShellState::Opening {
    bool cacheBustDone = false;  // the cache-busting retry is made once per opening
};

namespace {

const QString kFailureNotice = u"Failed to open video. Trying external player."_s;

// The outcome of an initialisation that may outlast its waiter.
class InitRace : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    std::exception_ptr error;
signals:
    void done();
};

QCoro::Task<> watchInitialization(std::shared_ptr<VideoController> controller, std::shared_ptr<InitRace> race)
{
    try {
        co_await controller->initialize();
    } catch (...) {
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
    if (!race->finished)
        co_await qCoro(race.get(), &InitRace::done, limit);
    if (!race->finished)
        throw MediaPlayerError("the video did not open within the time limit");
    if (race->error)
        std::rethrow_exception(race->error);
}

// A window operation whose failure is ignored; false when it failed or there is no window.
template<typename F> bool tryWindow(F&& operation)
{
    WindowManager* wm = WindowManager::instance();
    if (!wm)
        return false;
    try {
        operation(*wm);
        return true;
    } catch (...) {
        return false;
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

PlayerShellState::PlayerShellState(QObject* parent) : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_closed)
            return;
        m_controlsVisible = false;
        emit changed();
    });
    m_secondTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_secondTimer, &QTimer::timeout, this, &PlayerShellState::onSecondTick);
    m_ringTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_ringTimer, &QTimer::timeout, this, &PlayerShellState::onRingTick);
    setTimings(m_timings);
}

void PlayerShellState::setTimings(const Timings& timings)
{
    m_timings = timings;
    m_hideTimer.setInterval(timings.hideDelay);
    m_secondTimer.setInterval(timings.countdownSecond);
    m_ringTimer.setInterval(timings.countdownRing);
}

PlayerShellState::~PlayerShellState()
{
    close();
}

template<typename F> void PlayerShellState::guarded(F&& action)
{
    try {
        action();
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

// ---- life cycle ----

void PlayerShellState::componentComplete()
{
    m_hosts = VideoAddress::fromSettings();
    m_position = m_index;
    tryWindow([this](WindowManager& w) { m_windowBefore.fullScreen = w.isFullScreen(); });
    tryWindow([this](WindowManager& w) { m_windowBefore.alwaysOnTop = w.isAlwaysOnTop(); });
    tryWindow([this](WindowManager& w) { m_windowBefore.resizable = w.isResizable(); });
    // The first video opens once the page is built, before its first frame.
    QMetaObject::invokeMethod(this, &PlayerShellState::start, Qt::QueuedConnection);
}

void PlayerShellState::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    if (RootNavigator* nav = RootNavigator::root()) {
        if (Route* route = nav->routeOf(qobject_cast<QQuickItem*>(parent())))
            connect(route, &Route::popped, this, [this] { close(); });
    }
    if (m_url.isEmpty())
        return;
    guarded([this] {
        loadControllerFromUrl(m_url, std::make_shared<Opening>());
        m_currentAddress = m_url;
        emit changed();
    });
}

void PlayerShellState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_hideTimer.stop();
    m_secondTimer.stop();
    m_ringTimer.stop();
    m_countdownRunning = false;
    if (m_current)
        detachCompletionListener(m_current.get());
    disconnect(m_valueConnection);
    const QList<std::shared_ptr<VideoController>> live = std::exchange(m_live, {});
    for (const std::shared_ptr<VideoController>& controller : live)
        controller->release();
    restoreWindow();
}

void PlayerShellState::restoreWindow()
{
    if (!m_windowTouched)
        return;
    // A window that may not change size cannot leave full screen: it is freed first and given
    // its old resizable state last.
    const std::optional<bool> fullScreen = m_windowBefore.fullScreen;
    if (fullScreen)
        tryWindow([&](WindowManager& w) {
            if (w.isFullScreen() == *fullScreen)
                return;
            if (!w.isResizable())
                w.setResizable(true);
            w.setFullScreen(*fullScreen);
        });
    if (const std::optional<bool> onTop = m_windowBefore.alwaysOnTop)
        tryWindow([&](WindowManager& w) {
            if (w.isAlwaysOnTop() != *onTop)
                w.setAlwaysOnTop(*onTop);
        });
    if (const std::optional<bool> resizable = m_windowBefore.resizable)
        tryWindow([&](WindowManager& w) {
            if (w.isResizable() != *resizable)
                w.setResizable(*resizable);
        });
}

// ---- opening ----

void PlayerShellState::loadControllerFromUrl(const QString& address, std::shared_ptr<Opening> opening, bool normalize)
{
    const QString n = normalize ? VideoAddress::normalize(address, m_hosts) : address;
    const QUrl uri(n, QUrl::StrictMode);
    if (!VideoAddress::isPlayable(uri))
        throw AppException(uri.isValid() ? u"Cannot play the video address "_s + Http::redacted(uri)
                                         : u"Cannot play a video address that is not valid"_s);
    std::shared_ptr<VideoController> controller =
        MediaPlayer::instance().create(uri, {.mixWithOthers = true, .allowBackgroundPlayback = false});
    m_live.append(controller);
    setCurrent(controller);
    m_lastAttempted = n;
    m_tried.insert(n);
    emit changed();
    Zone::spawn(initializePlay(controller, n, std::move(opening)));
}

QCoro::Task<> PlayerShellState::initializePlay(std::shared_ptr<VideoController> controller, QString address,
                                               std::shared_ptr<Opening> opening)
{
    QPointer self(this);
    std::exception_ptr failure;
    try {
        co_await initializeWithin(controller, m_timings.startLimit);
        // Closed: close() has released every controller.
        if (!self || m_closed)
            co_return;
        // Replaced by a later opening while it was starting: it never plays.
        if (controller != m_current) {
            releaseController(controller);
            co_return;
        }
        controller->setVolume(m_volumeLevel);
        controller->setLooping(false);
        m_speed = 1.0;
        m_autoAdvanceDone = false;
        m_countdownHeld = false;
        emit changed();
        for (const std::shared_ptr<VideoController>& other : std::as_const(m_live))
            if (other != controller)
                detachCompletionListener(other.get());
        attachCompletionListener(controller.get());
        controller->play();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_closed)
        co_return;
    if (!failure) {
        releaseReplaced();
        if (m_fullScreenAtFirstPlay && !m_fullScreen) {
            enterFullScreen();
            m_fullScreenAtFirstPlay = false;
        }
        co_return;
    }
    if (controller != m_current) {
        releaseController(controller);
        co_return;
    }
    qCWarning(lcPlayer, "Cannot open %s: %s", qPrintable(Http::redacted(QUrl(address))),
                 qPrintable(describe(failure)));
    // Even if it opens late, a failed video is neither shown nor driven.
    m_currentFailed = true;
    detachCompletionListener(controller.get());
    emit changed();
    emit valueChanged();
    snack();

    // The archive keeps a video under two names; the other one is tried once.
    if (const std::optional<QString> variant = VideoAddress::alternateArchiveVariant(address, m_hosts.archiveDomain);
        variant && !m_tried.contains(*variant)) {
        m_tried.insert(*variant);
        releaseReplaced();
        guarded([&] { loadControllerFromUrl(*variant, opening); });
        co_return;
    }
    // A stale cached copy of a code-hosting file: once per opening, with a fresh query that
    // is kept as it is (normalising would strip it again).
    try {
        if (!opening->cacheBustDone && VideoAddress::isCodeHosting(address, m_hosts)) {
            const QString busted = VideoAddress::withCacheBuster(address, QDateTime::currentMSecsSinceEpoch());
            if (!m_tried.contains(busted)) {
                opening->cacheBustDone = true;
                m_tried.insert(busted);
                releaseReplaced();
                loadControllerFromUrl(busted, opening, false);
                co_return;
            }
        }
    } catch (...) {
    }
    // No retry left: the failed controller stays, with the progress indicator.
    releaseReplaced();
}

void PlayerShellState::snack()
{
    MessageBar::instance()->show(kFailureNotice);
}

void PlayerShellState::setCurrent(std::shared_ptr<VideoController> controller)
{
    disconnect(m_valueConnection);
    m_current = std::move(controller);
    m_currentFailed = false;
    if (m_current) {
        // QML sees the controller; its lifetime stays with this state.
        QQmlEngine::setObjectOwnership(m_current.get(), QQmlEngine::CppOwnership);
        m_valueConnection = connect(m_current.get(), &VideoController::valueChanged, this, &PlayerShellState::valueChanged);
    }
    emit valueChanged();
}

void PlayerShellState::releaseController(const std::shared_ptr<VideoController>& controller)
{
    // Each controller is released once, by whoever comes first.
    if (controller && m_live.removeOne(controller)) {
        detachCompletionListener(controller.get());
        controller->release();
    }
}

void PlayerShellState::releaseReplaced()
{
    const QList<std::shared_ptr<VideoController>> live = m_live;
    for (const std::shared_ptr<VideoController>& controller : live)
        if (controller != m_current)
            releaseController(controller);
}

void PlayerShellState::attachCompletionListener(VideoController* controller)
{
    if (controller)
        connect(controller, &VideoController::valueChanged, this, &PlayerShellState::onControllerTick,
                Qt::UniqueConnection);
}

void PlayerShellState::detachCompletionListener(VideoController* controller)
{
    if (controller)
        disconnect(controller, &VideoController::valueChanged, this, &PlayerShellState::onControllerTick);
}

// ---- playlist and addresses ----

void PlayerShellState::playFromPlaylistIndex(int position)
{
    guarded([&] {
        if (m_playlistUrls.isEmpty() || m_closed)
            return;
        const int n = int(m_playlistUrls.size());
        const int p = ((position % n) + n) % n;
        const QString address = m_playlistUrls.at(p);
        loadControllerFromUrl(address, std::make_shared<Opening>());
        m_position = p;
        m_currentAddress = address;
        emit changed();
    });
}

void PlayerShellState::playNextInPlaylist()
{
    if (!m_playlistUrls.isEmpty())
        playFromPlaylistIndex(m_position + 1);
}

void PlayerShellState::playPrevInPlaylist()
{
    if (!m_playlistUrls.isEmpty())
        playFromPlaylistIndex(m_position - 1);
}

void PlayerShellState::openFromDialog(const QString& address, const QString& qualityLabel)
{
    Q_UNUSED(qualityLabel)
    const QString typed = address.trimmed();
    if (typed.isEmpty() || m_closed)
        return;
    if (!VideoAddress::isPlayable(QUrl(typed, QUrl::StrictMode))) {
        MessageBar::instance()->showError(u"Only http:// and https:// video addresses can be opened."_s);
        return;
    }
    guarded([&] {
        loadControllerFromUrl(typed, std::make_shared<Opening>());
        m_currentAddress = typed;
        emit changed();
    });
}

QString PlayerShellState::currentTitle() const
{
    if (m_position >= 0 && m_position < m_playlistTitles.size())
        return m_playlistTitles.at(m_position);
    if (!m_title.isEmpty())
        return m_title;
    return m_currentAddress;
}

QString PlayerShellState::headerTitle() const
{
    const QString title = currentTitle();
    return title.isEmpty() ? u"Skyvane Pro Player"_s : title;
}

QString PlayerShellState::nextLabel() const
{
    if (m_playlistUrls.isEmpty())
        return u"Next"_s;
    const int n = int(m_playlistUrls.size());
    const int q = (((m_position + 1) % n) + n) % n;
    if (q < m_playlistTitles.size())
        return m_playlistTitles.at(q);
    return VideoAddress::lastSegmentLabel(m_playlistUrls.at(q));
}

QString PlayerShellState::sampleVideoAddress() const
{
    return Settings::value(u"player_sample_video"_s);
}

// ---- values shown ----

PlayerShellState::VideoArea PlayerShellState::videoArea() const
{
    if (usable() && value().initialized)
        return VideoArea::Ready;
    if (m_current || !m_lastAttempted.isEmpty())
        return VideoArea::Loading;
    return VideoArea::Empty;
}

int PlayerShellState::volumePercent() const
{
    return int(std::lround(volume() * 100.0));
}

double PlayerShellState::aspectRatio() const
{
    const double ratio = value().aspectRatio;
    return ratio > 0 ? ratio : 16.0 / 9.0;
}

double PlayerShellState::seekFraction() const
{
    const VideoValue v = value();
    if (v.durationMs < 1)
        return 0.0;
    return std::clamp(double(v.positionMs) / double(v.durationMs), 0.0, 1.0);
}

QString PlayerShellState::timeText() const
{
    const VideoValue v = value();
    if (m_showRemaining)
        return u"-"_s + fmt(std::max<qint64>(0, v.durationMs - v.positionMs));
    return fmt(v.durationMs);
}

QString PlayerShellState::fmt(qint64 ms)
{
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    if (hours > 0)
        return two(hours) + u':' + two(minutes) + u':' + two(seconds);
    return two(minutes) + u':' + two(seconds);
}

// ---- playback ----

void PlayerShellState::togglePlay()
{
    if (!usable())
        return;
    if (value().playing)
        m_current->pause();
    else
        m_current->play();
}

void PlayerShellState::seekBy(qint64 deltaMs)
{
    if (!usable())
        return;
    const VideoValue v = value();
    m_current->seekTo(std::clamp<qint64>(v.positionMs + deltaMs, 0, std::max<qint64>(0, v.durationMs)));
}

void PlayerShellState::seekToFraction(double fraction)
{
    if (!usable())
        return;
    m_current->seekTo(std::llround(std::clamp(fraction, 0.0, 1.0) * double(value().durationMs)));
}

void PlayerShellState::setSpeed(double speed)
{
    if (!usable())
        return;
    m_current->setPlaybackSpeed(speed);
    m_speed = speed;
    emit changed();
}

void PlayerShellState::speedUp()
{
    const auto it = std::find(kSpeeds.begin(), kSpeeds.end(), m_speed);
    const qsizetype i = it == kSpeeds.end() ? kSpeeds.indexOf(1.0) : it - kSpeeds.begin();
    setSpeed(kSpeeds.at(std::min<qsizetype>(i + 1, kSpeeds.size() - 1)));
}

void PlayerShellState::speedDown()
{
    const auto it = std::find(kSpeeds.begin(), kSpeeds.end(), m_speed);
    const qsizetype i = it == kSpeeds.end() ? kSpeeds.indexOf(1.0) : it - kSpeeds.begin();
    setSpeed(kSpeeds.at(std::max<qsizetype>(i - 1, 0)));
}

void PlayerShellState::setVolume(double volume)
{
    if (m_closed)
        return;
    m_volumeLevel = std::clamp(volume, 0.0, 1.0);
    if (usable())
        m_current->setVolume(m_volumeLevel);
    emit changed();
}

void PlayerShellState::toggleMute()
{
    if (!usable())
        return;
    const double now = value().volume;
    if (now > 0) {
        m_volumeLevel = now;
        m_current->setVolume(0.0);
    } else {
        m_current->setVolume(m_volumeLevel > 0 ? m_volumeLevel : 0.5);
    }
    emit changed();
}

void PlayerShellState::toggleRemainingTime()
{
    m_showRemaining = !m_showRemaining;
    emit changed();
    emit valueChanged();
}

// ---- controls, keys, full screen ----

void PlayerShellState::showNowAndAutoHide()
{
    if (m_closed)
        return;
    m_controlsVisible = true;
    emit changed();
    m_hideTimer.start();
}

bool PlayerShellState::handleKey(int key, int modifiers)
{
    // A bare key only; arrows may carry the keypad flag on some keyboards.
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right;
    const Qt::KeyboardModifiers allowed = arrow ? Qt::KeypadModifier : Qt::NoModifier;
    if (Qt::KeyboardModifiers(modifiers) & ~allowed)
        return false;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_K:
        togglePlay();
        break;
    case Qt::Key_Left:
    case Qt::Key_J:
        seekBy(-5000);
        break;
    case Qt::Key_Right:
    case Qt::Key_L:
        seekBy(5000);
        break;
    case Qt::Key_F:
        enterFullScreen();
        break;
    case Qt::Key_Escape:
        exitFullScreen();
        break;
    case Qt::Key_M:
        toggleMute();
        break;
    case Qt::Key_Equal:
        speedUp();
        break;
    case Qt::Key_Minus:
        speedDown();
        break;
    default:
        return false;
    }
    showNowAndAutoHide();
    return true;
}

void PlayerShellState::enterFullScreen()
{
    if (m_fullScreen || m_closed)
        return;
    m_fullScreen = true;
    m_windowTouched = true;
    emit changed();
    tryWindow([this](WindowManager& w) { m_wasAlwaysOnTop = w.isAlwaysOnTop(); });
    tryWindow([](WindowManager& w) { w.setResizable(false); });
    Zone::spawn(enterFullScreenWindow());
}

QCoro::Task<> PlayerShellState::enterFullScreenWindow()
{
    QPointer self(this);
    bool entered = false;
    if (WindowManager* wm = WindowManager::instance()) {
        try {
            wm->setFullScreen(true);
            co_await QCoro::sleepFor(m_timings.fullScreenRecheck);
            // Left again, or closed, while waiting: the window is no longer the player's.
            if (!self || m_closed || !m_fullScreen)
                co_return;
            tryWindow([](WindowManager& w) {
                if (!w.isFullScreen())
                    w.setFullScreen(true);
            });
            tryWindow([](WindowManager& w) { w.setAlwaysOnTop(true); });
            if (WindowManager* now = WindowManager::instance())
                now->focus();
            entered = true;
        } catch (...) {
        }
    }
    if (!self || m_closed)
        co_return;
    if (!entered)
        tryWindow([](WindowManager& w) { w.maximize(); });
    showNowAndAutoHide();
}

void PlayerShellState::exitFullScreen()
{
    if (!m_fullScreen || m_closed)
        return;
    m_fullScreen = false;
    m_windowTouched = true;
    emit changed();
    if (tryWindow([](WindowManager& w) { w.setFullScreen(false); })) {
        tryWindow([this](WindowManager& w) { w.setAlwaysOnTop(m_wasAlwaysOnTop); });
        tryWindow([](WindowManager& w) { w.setResizable(true); });
    } else {
        tryWindow([](WindowManager& w) { w.unmaximize(); });
    }
    showNowAndAutoHide();
}

void PlayerShellState::toggleFullScreen()
{
    if (m_fullScreen)
        exitFullScreen();
    else
        enterFullScreen();
}

// ---- auto-advance countdown ----

void PlayerShellState::onControllerTick()
{
    if (!usable())
        return;
    const VideoValue v = m_current->value();
    const qint64 remaining = v.durationMs - v.positionMs;
    if (remaining > kEndWindowMs)
        m_countdownHeld = false;
    if (!v.initialized || v.durationMs == 0 || m_autoAdvanceDone || m_countdownRunning || m_countdownHeld)
        return;
    if (remaining <= kEndWindowMs)
        startAutoAdvanceCountdown();
}

void PlayerShellState::startAutoAdvanceCountdown()
{
    if (m_countdownRunning || m_closed)
        return;
    m_countdownRunning = true;
    m_secondsLeft = kCountdownSeconds;
    m_ringProgress = 0.0;
    m_ringTicks = 0;
    emit changed();
    m_secondTimer.start();
    m_ringTimer.start();
}

void PlayerShellState::onRingTick()
{
    ++m_ringTicks;
    if (m_closed || !m_countdownRunning)
        return;
    const double tenth = double(m_ringTicks % 10) / 10.0;
    m_ringProgress = std::clamp((double(kCountdownSeconds - m_secondsLeft) + tenth) / kCountdownSeconds, 0.0, 1.0);
    emit changed();
}

void PlayerShellState::onSecondTick()
{
    if (m_closed)
        return;
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        emit changed();
        return;
    }
    m_secondTimer.stop();
    m_autoAdvanceDone = true;
    m_countdownRunning = false;
    m_ringProgress = 1.0;
    m_ringTimer.stop();
    emit changed();
    playNextInPlaylist();
}

void PlayerShellState::cancelAutoAdvanceCountdown()
{
    if (!m_countdownRunning)
        return;
    m_secondTimer.stop();
    m_ringTimer.stop();
    m_countdownRunning = false;
    m_secondsLeft = 0;
    m_autoAdvanceDone = false;
    m_ringProgress = 0.0;
    // The finished video stays at its end; the countdown waits until it leaves the end.
    m_countdownHeld = true;
    emit changed();
}

void PlayerShellState::playNow()
{
    m_secondTimer.stop();
    m_ringTimer.stop();
    m_countdownRunning = false;
    m_autoAdvanceDone = true;
    m_ringProgress = 1.0;
    emit changed();
    playNextInPlaylist();
}

#include "PlayerShellState.moc"
