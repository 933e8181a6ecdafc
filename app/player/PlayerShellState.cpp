/*
 * Joins playback, playlist, countdown and controls into one player and adds the window handling.
 * User actions either pass straight to a part or open an address and then record it in the
 * playlist; playback signals in turn rearm and feed the countdown, whose end opens the next video.
 * The window's state is read once the page is built and put back on closing, if full screen was
 * ever entered. Closing is final: openings, full screen and showing the controls check for it
 * first.
 */
#include "PlayerShellState.h"

#include "core/Zone.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/Settings.h"
#include "platform/TickSource.h"
#include "platform/WindowManager.h"
#include "ui/MessageBar.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// A window operation whose failure is ignored; false when it failed or there is no window.
template<typename F> bool tryWindow(F&& operation)
{
    WindowManager* wm = WindowManager::instance();
    if (!wm)
        return false;
    // Callers make a separate call for each window property, so that one failing operation does
    // not stop the next.
    try {
        operation(*wm);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

PlayerShellState::PlayerShellState(QObject* parent) : QObject(parent)
{
    // A new video starts its countdown afresh; the first one to play takes the full screen.
    connect(&m_playback, &PlayerPlayback::aboutToPlay, this, [this] { m_countdown.rearm(); });
    connect(&m_playback, &PlayerPlayback::started, this, [this] {
        // Once full screen has been taken here the flag is cleared, and later videos leave the
        // window mode alone.
        if (m_fullScreenAtFirstPlay && !m_fullScreen) {
            enterFullScreen();
            m_fullScreenAtFirstPlay = false;
        }
    });
    connect(&m_playback, &PlayerPlayback::progressed, this, &PlayerShellState::onPlaybackProgress);
    connect(&m_countdown, &PlayerCountdown::finished, this, &PlayerShellState::playNextInPlaylist);
    // Hands the default timings to the parts, so that they start with the values kept here.
    setTimings(m_timings);
}

void PlayerShellState::setTimings(const Timings& timings)
{
    m_timings = timings;
    m_playback.setStartLimit(timings.startLimit);
    m_controls.setHideDelay(timings.hideDelay);
    m_countdown.setIntervals(timings.countdownSecond, timings.countdownRing);
}

// ---- construction values ----

void PlayerShellState::setUrl(const QString& url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit changed();
}

void PlayerShellState::setTitle(const QString& title)
{
    // The page's own properties notify through this class's `changed`, not the playlist's, so both
    // objects must signal; the comparison is repeated here to keep this signal to real changes.
    if (m_playlist.title() == title)
        return;
    m_playlist.setTitle(title);
    emit changed();
}

void PlayerShellState::setPlaylistUrls(const QStringList& urls)
{
    if (m_playlist.urls() == urls)
        return;
    m_playlist.setUrls(urls);
    emit changed();
}

void PlayerShellState::setPlaylistTitles(const QStringList& titles)
{
    if (m_playlist.titles() == titles)
        return;
    m_playlist.setTitles(titles);
    emit changed();
}

void PlayerShellState::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit changed();
}

PlayerShellState::~PlayerShellState()
{
    // Runs while the member parts still exist, and does nothing if the screen was already closed.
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
    m_playback.setHosts(VideoAddress::fromSettings());
    // The index counts only as it stands now; setting it later does not move the playlist.
    m_playlist.setCurrent(m_index, m_playlist.currentAddress());
    // Each value is read on its own, so a failed read leaves just that one empty and
    // restoreWindow() skips it.
    tryWindow([this](WindowManager& w) { m_windowBefore.fullScreen = w.isFullScreen(); });
    tryWindow([this](WindowManager& w) { m_windowBefore.alwaysOnTop = w.isAlwaysOnTop(); });
    tryWindow([this](WindowManager& w) { m_windowBefore.resizable = w.isResizable(); });
    // The first video opens once the page is built, before its first frame.
    QMetaObject::invokeMethod(this, &PlayerShellState::start, Qt::QueuedConnection);
}

void PlayerShellState::start()
{
    // The call was queued, so the screen may have closed before it arrives.
    if (m_started || m_closed)
        return;
    m_started = true;
    // Popping the route closes the player at that moment, without waiting for the page to be
    // destroyed.
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        if (Route* route = nav->routeOf(qobject_cast<QQuickItem*>(parent())))
            connect(route, &Route::popped, this, [this] { close(); });
    }
    if (m_url.isEmpty())
        return;
    guarded([this] {
        // Opening comes first: if it throws, guarded() reports the error and the playlist keeps
        // its former address.
        m_playback.open(m_url);
        m_playlist.setCurrent(m_playlist.position(), m_url);
    });
}

void PlayerShellState::close()
{
    if (m_closed)
        return;
    // Set before the parts are stopped, so that a signal they send meanwhile cannot open a video
    // or enter full screen.
    m_closed = true;
    m_controls.stop();
    m_countdown.stop();
    m_playback.close();
    restoreWindow();
}

void PlayerShellState::restoreWindow()
{
    // Without a full screen change by the player, the window is left as it is, including whatever
    // the user did to it.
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

// ---- playlist and addresses ----

void PlayerShellState::playFromPlaylistIndex(int position)
{
    guarded([&] {
        if (m_playlist.isEmpty() || m_closed)
            return;
        // Wrapping makes next and previous go round: in a list of four, next from place 3 asks for
        // 4 and gets 0, and previous from 0 asks for -1 and gets 3.
        const int p = m_playlist.wrapped(position);
        const QString address = m_playlist.urls().at(p);
        m_playback.open(address);
        m_playlist.setCurrent(p, address);
    });
}

void PlayerShellState::playNextInPlaylist()
{
    if (!m_playlist.isEmpty())
        playFromPlaylistIndex(m_playlist.position() + 1);
}

void PlayerShellState::playPrevInPlaylist()
{
    if (!m_playlist.isEmpty())
        playFromPlaylistIndex(m_playlist.position() - 1);
}

void PlayerShellState::openFromDialog(const QString& address, const QString& qualityLabel)
{
    Q_UNUSED(qualityLabel)
    const QString typed = address.trimmed();
    if (typed.isEmpty() || m_closed)
        return;
    // Strict parsing rejects a malformed address instead of correcting it. Checking here gives the
    // user a message, whereas an error thrown inside guarded() goes only to the log.
    if (!VideoAddress::isPlayable(QUrl(typed, QUrl::StrictMode))) {
        MessageBar::instance()->showError(u"Only http:// and https:// video addresses can be opened."_s);
        return;
    }
    guarded([&] {
        m_playback.open(typed);
        // The place in the list is kept, so next carries on from it: after a typed address opened
        // at place 2, next plays place 3.
        m_playlist.setCurrent(m_playlist.position(), typed);
    });
}

QString PlayerShellState::sampleVideoAddress() const
{
    return Settings::value(u"player_sample_video"_s);
}

// ---- playback ----

void PlayerShellState::togglePlay()
{
    m_playback.togglePlay();
}

void PlayerShellState::seekBy(qint64 deltaMs)
{
    m_playback.seekBy(deltaMs);
}

void PlayerShellState::seekToFraction(double fraction)
{
    m_playback.seekToFraction(fraction);
}

void PlayerShellState::setSpeed(double speed)
{
    m_playback.setSpeed(speed);
}

void PlayerShellState::speedUp()
{
    m_playback.speedUp();
}

void PlayerShellState::speedDown()
{
    m_playback.speedDown();
}

void PlayerShellState::setVolume(double volume)
{
    m_playback.setVolume(volume);
}

void PlayerShellState::toggleMute()
{
    m_playback.toggleMute();
}

void PlayerShellState::toggleRemainingTime()
{
    m_playback.toggleRemainingTime();
}

// ---- controls, keys, full screen ----

void PlayerShellState::showNowAndAutoHide()
{
    if (m_closed)
        return;
    m_controls.showNowAndAutoHide();
}

bool PlayerShellState::handleKey(int key, int modifiers)
{
    // A bare key only; arrows may carry the keypad flag on some keyboards.
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right;
    const Qt::KeyboardModifiers allowed = arrow ? Qt::KeypadModifier : Qt::NoModifier;
    // Any modifier outside the allowed ones leaves the key unhandled: Left with the keypad flag
    // passes, Shift+F does not.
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
        // F only enters and Escape only leaves; either counts as handled even when there is
        // nothing to change.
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
    // Set before the window work begins, so that a second call returns at once and the coroutine
    // can tell after its wait whether full screen was left.
    setFullScreen(true);
    m_windowTouched = true;
    // Must be read before the coroutine puts the window on top, because exitFullScreen() puts this
    // value back.
    tryWindow([this](WindowManager& w) { m_wasAlwaysOnTop = w.isAlwaysOnTop(); });
    tryWindow([](WindowManager& w) { w.setResizable(false); });
    Zone::spawn(enterFullScreenWindow());
}

QCoro::Task<> PlayerShellState::enterFullScreenWindow()
{
    // Taken before the wait, during which this object may be destroyed. After it, `alive` has to
    // be tested before any member is read.
    const auto alive = ScreenGuard::of(this);
    bool entered = false;
    if (WindowManager* wm = WindowManager::instance()) {
        try {
            wm->setFullScreen(true);
            co_await Ticks::sleepFor(m_timings.fullScreenRecheck);
            // Left again, or closed, while waiting: the window is no longer the player's.
            if (!alive || m_closed || !m_fullScreen)
                co_return;
            // The window may not have followed the first request by now, so it is asked once more.
            tryWindow([](WindowManager& w) {
                if (!w.isFullScreen())
                    w.setFullScreen(true);
            });
            tryWindow([](WindowManager& w) { w.setAlwaysOnTop(true); });
            if (WindowManager* now = WindowManager::instance())
                now->focus();
            // Reached only if nothing threw; a failed first request or focus leaves it false,
            // while failures inside tryWindow() do not count.
            entered = true;
        } catch (...) {
        }
    }
    if (!alive || m_closed)
        co_return;
    // A maximized window stands in for full screen. The full screen flag stays set, so
    // exitFullScreen() still works.
    if (!entered)
        tryWindow([](WindowManager& w) { w.maximize(); });
    showNowAndAutoHide();
}

void PlayerShellState::exitFullScreen()
{
    if (!m_fullScreen || m_closed)
        return;
    setFullScreen(false);
    m_windowTouched = true;
    if (tryWindow([](WindowManager& w) { w.setFullScreen(false); })) {
        tryWindow([this](WindowManager& w) { w.setAlwaysOnTop(m_wasAlwaysOnTop); });
        tryWindow([](WindowManager& w) { w.setResizable(true); });
    } else {
        tryWindow([](WindowManager& w) { w.unmaximize(); });
    }
    showNowAndAutoHide();
}

void PlayerShellState::setFullScreen(bool fullScreen)
{
    m_fullScreen = fullScreen;
    emit fullScreenChanged();
}

void PlayerShellState::toggleFullScreen()
{
    if (m_fullScreen)
        exitFullScreen();
    else
        enterFullScreen();
}

// ---- auto-advance countdown ----

void PlayerShellState::onPlaybackProgress()
{
    // Without a usable controller the value would be mere defaults or that of a failed attempt,
    // which the countdown must not follow.
    if (m_playback.usable())
        m_countdown.follow(m_playback.value());
}

void PlayerShellState::cancelAutoAdvanceCountdown()
{
    m_countdown.cancel();
}

void PlayerShellState::playNow()
{
    // The countdown is ended before the next opening, so the video it was counting for is still
    // the current one.
    m_countdown.skip();
    playNextInPlaylist();
}
