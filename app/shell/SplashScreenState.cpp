/*
 * Shows a status message chosen by the time since the start, and hands over to the AuthWrapper
 * page after at least five seconds. componentComplete() notes the start time, starts the ticker
 * and launches the coroutine. Ticks only prompt a look at the clock, while the coroutine waits on
 * a tick source of its own.
 */
#include "SplashScreenState.h"

#include "cloud/CloudApp.h"
#include "core/Timeout.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/Settings.h"
#include "ui/CreditLink.h"

#include <QCoroSignal>
#include <QPointer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {
QCoro::Task<> nextTokenEvent(CloudAuth* auth)
{
    co_await qCoro(auth, &CloudAuth::idTokenChanged);
}
} // namespace

const QStringList SplashScreenState::kMessages = {
    u"Initializing Systems..."_s, u"Loading Database..."_s, u"Preparing Flight Modules..."_s,
    u"Almost Ready..."_s};

SplashScreenState::SplashScreenState(QObject* parent) : QObject(parent), m_ticker(Ticks::make(1s))
{
    connect(m_ticker.get(), &TickSource::tick, this, &SplashScreenState::onTick);
}

SplashScreenState::~SplashScreenState() = default;

void SplashScreenState::onTick()
{
    // Division drops the fraction: 2.9 s gives index 2. A tick delayed to 5 s gives 5, clamped to
    // 3, so the line jumps straight to the last message.
    const qint64 seconds = (Ticks::steadyNow() - m_startedAt) / 1s;
    const int index = int(std::clamp<qint64>(seconds, 0, kMessages.size() - 1));
    if (index >= kMessages.size() - 1)
        m_ticker->stop();
    if (index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

QString SplashScreenState::authorName() const
{
    return Settings::value(u"author_credit_text"_s);
}

QUrl SplashScreenState::splashImage() const
{
    return QUrl(u"image://asset/"_s + Settings::value(u"splash_image"_s));
}

void SplashScreenState::openCredit()
{
    openAuthorCreditLink();
}

void SplashScreenState::componentComplete()
{
    // Set before the ticker starts, since onTick() measures from it.
    m_startedAt = Ticks::steadyNow();
    m_ticker->start();
    Zone::spawn(_handOver());
}

QCoro::Task<> SplashScreenState::_handOver()
{
    // Tells after the waits whether the screen still exists; no member may be used before that
    // check.
    const auto alive = ScreenGuard::of(this);
    // At least 5 s: the first beat of a source of that interval.
    const std::unique_ptr<TickSource> minimum = Ticks::make(5s);
    // A tick source repeats, so it is stopped on its first beat. From then on isRunning() is
    // false, which marks the five seconds as over.
    QObject::connect(minimum.get(), &TickSource::tick, minimum.get(), &TickSource::stop);
    minimum->start();
    // A short chance for the cloud to bring back the user of an earlier sign-in.
    try {
        CloudAuth& auth = CloudApp::auth();
        if (!auth.currentUser())
            co_await withTimeout(nextTokenEvent(&auth), 300ms);
    } catch (...) {
    }
    // If the beat came during the cloud wait, the source has stopped and awaiting another beat
    // would never end.
    if (minimum->isRunning())
        co_await qCoro(minimum.get(), &TickSource::tick);
    if (!alive)
        co_return;
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    // Leaves the navigator alone when another page has taken the top place meanwhile.
    if (!nav || !nav->top() || nav->top()->item() != parent())
        co_return;
    std::printf("[Splash] Navigating to AuthWrapper\n");
    std::fflush(stdout);
    nav->replace(Pages::url(Page::AuthWrapper), {}, {.opaque = true, .animated = false});
}
