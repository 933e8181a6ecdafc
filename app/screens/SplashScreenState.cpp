/*
 * Runs a splash screen along two independent paths. A one-second timer steps the status message
 * forward, while a coroutine waits at least five seconds and then replaces the page with
 * AuthWrapper. Both start in componentComplete(), once QML has finished setting up the object.
 * They share no state, so the hand-over does not depend on the message reached.
 */
#include "SplashScreenState.h"

#include "Zone.h"
#include "platform/Settings.h"
#include "cloud/CloudApp.h"
#include "services/CreditLink.h"
#include "services/Timeout.h"
#include "views/RootNavigator.h"

#include <QCoroTimer>
#include <QPointer>
#include <cstdio>

using namespace std::chrono_literals;

namespace {
QCoro::Task<> nextTokenEvent(CloudAuth* auth)
{
    co_await qCoro(auth, &CloudAuth::idTokenChanged);
}
} // namespace

const QStringList SplashScreenState::kMessages = {
    u"Initializing Systems..."_qs, u"Loading Database..."_qs, u"Preparing Flight Modules..."_qs,
    u"Almost Ready..."_qs};

const QUrl SplashScreenState::kTarget(u"qrc:/qt/qml/Skyvane/screens/AuthWrapper.qml"_qs);

SplashScreenState::SplashScreenState(QObject* parent) : QObject(parent)
{
    m_ticker.setInterval(1s);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        // With four messages the first three ticks move the index to 1, 2 and 3; the fourth finds
        // 3 >= 3 and stops the timer.
        if (m_index >= kMessages.size() - 1) {
            m_ticker.stop();
            return;
        }
        ++m_index;
        emit indexChanged();
    });
}

QString SplashScreenState::authorName() const
{
    return Settings::value(u"author_credit_text"_qs);
}

QUrl SplashScreenState::splashImage() const
{
    return QUrl(u"qrc:/"_qs + Settings::value(u"splash_image"_qs));
}

void SplashScreenState::openCredit()
{
    openAuthorCreditLink();
}

void SplashScreenState::componentComplete()
{
    m_ticker.start();
    Zone::spawn(_handOver());
}

QCoro::Task<> SplashScreenState::_handOver()
{
    // The screen can be destroyed during the waits below. The QPointer is then null, and no member
    // may be used.
    QPointer self(this);
    // At least 5 s: a coarse timer may fire a little early.
    QTimer minimum;
    minimum.setTimerType(Qt::PreciseTimer);
    minimum.setSingleShot(true);
    minimum.start(5s);
    // A short chance for the cloud to bring back the user of an earlier sign-in.
    try {
        CloudAuth& auth = CloudApp::auth();
        if (!auth.currentUser())
            co_await withTimeout(nextTokenEvent(&auth), 300ms);
    } catch (...) {
    }
    // The timer was started before the cloud wait, so the two overlap and only the rest of the
    // five seconds is waited here.
    if (minimum.isActive())
        co_await minimum;
    if (!self)
        co_return;
    RootNavigator* nav = RootNavigator::root();
    // Replaces the page only while this screen is still on top; otherwise another page would be
    // swapped out.
    if (!nav || !nav->top() || nav->top()->item() != parent())
        co_return;
    std::printf("[Splash] Navigating to AuthWrapper\n");
    std::fflush(stdout);
    nav->replace(kTarget, {}, {.opaque = true, .animated = false});
}
