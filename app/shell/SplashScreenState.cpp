#include "SplashScreenState.h"

#include "cloud/CloudApp.h"
#include "core/Timeout.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/Settings.h"
#include "ui/CreditLink.h"

#include <QCoroTimer>
#include <QPointer>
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

SplashScreenState::SplashScreenState(QObject* parent) : QObject(parent)
{
    m_ticker.setInterval(1s);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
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
    return Settings::value(u"author_credit_text"_s);
}

QUrl SplashScreenState::splashImage() const
{
    return QUrl(u"qrc:/"_s + Settings::value(u"splash_image"_s));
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
    const auto alive = ScreenGuard::of(this);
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
    if (minimum.isActive())
        co_await minimum;
    if (!alive)
        co_return;
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav || !nav->top() || nav->top()->item() != parent())
        co_return;
    std::printf("[Splash] Navigating to AuthWrapper\n");
    std::fflush(stdout);
    nav->replace(Pages::url(Page::AuthWrapper), {}, {.opaque = true, .animated = false});
}
