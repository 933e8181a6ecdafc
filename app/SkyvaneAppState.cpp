/*
 * Starts the cloud connection once QML has completed the state object, then moves the status to
 * Ready or Failed and announces it. On success the theme service is registered first, and with a
 * navigator set the splash screen is pushed without animation; the next swapped frame starts the
 * mandatory update check.
 */
#include "SkyvaneAppState.h"

#include "Zone.h"
#include "cloud/CloudApp.h"
#include "platform/PreferenceStore.h"
#include "services/AppServices.h"
#include "services/ThemeService.h"
#include "services/UpdateService.h"
#include "views/RootNavigator.h"

#include <QQuickWindow>

namespace {
const QUrl kSplash(u"qrc:/qt/qml/Skyvane/screens/SplashScreen.qml"_qs);
}

SkyvaneAppState::SkyvaneAppState(QObject* parent)
    : QObject(parent), _themeService(new ThemeService(&PreferenceStore::instance(), {}, this))
{
}

SkyvaneAppState::~SkyvaneAppState() = default;

void SkyvaneAppState::componentComplete()
{
    Zone::spawn(_initCloud());
}

QCoro::Task<> SkyvaneAppState::_initCloud()
{
    // The object may be destroyed while initialisation is awaited, so both outcomes test this
    // pointer before touching a member.
    QPointer self(this);
    try {
        co_await CloudApp::initializeApp(CloudOptions::fromSettings());
    } catch (...) {
        if (self) {
            m_status = Status::Failed;
            emit statusChanged();
        }
        co_return;
    }
    if (self)
        onReady();
}

void SkyvaneAppState::onReady()
{
    AppServices::instance()->provide(_themeService);
    m_status = Status::Ready;
    emit statusChanged();
    if (!m_navigator)
        return;
    if (!m_updateScheduled) {
        m_updateScheduled = true;
        if (QQuickWindow* window = m_navigator->window())
            QObject::connect(window, &QQuickWindow::frameSwapped, this,
                             [] { Zone::spawn(UpdateService::checkForMandatoryUpdate()); },
                             Qt::SingleShotConnection);
    }
    m_navigator->push(kSplash, {}, {.opaque = true, .animated = false});
}
