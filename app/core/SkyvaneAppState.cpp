/*
 * Drives start-up as a small state machine, from Initializing to either Ready or Failed.
 * Completion of the QML component spawns a coroutine that waits for the cloud app, creates the
 * account service and installs the training stores; onReady then publishes the services, announces
 * the new status and opens the first route. The object may be destroyed during the wait, so its
 * members are used afterwards only behind a guard.
 */
#include "SkyvaneAppState.h"

#include "AppException.h"
#include "AppServices.h"
#include "cloud/CloudApp.h"
#include "ErrorLog.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "training/TrainingStores.h"
#include "ui/ThemeService.h"
#include "update/UpdateRequiredPageState.h"
#include "Zone.h"

#include <QQuickWindow>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Runs `action` once, after the next frame of the item's window (which it may not have yet).
void afterNextFrame(QQuickItem* item, std::function<void()> action)
{
    auto onFrame = [item, action] {
        if (!item->window())
            return;
        // The item is the connection's context, so the action is dropped if the item is destroyed
        // before the frame.
        QObject::connect(item->window(), &QQuickWindow::frameSwapped, item, action, Qt::SingleShotConnection);
    };
    if (item->window())
        onFrame();
    else
        QObject::connect(item, &QQuickItem::windowChanged, item, onFrame, Qt::SingleShotConnection);
}

} // namespace

SkyvaneAppState::SkyvaneAppState(QObject* parent)
    : QObject(parent), _themeService(new ThemeService(&PreferenceStore::instance(), {}, this))
{
}

SkyvaneAppState::~SkyvaneAppState() = default;

void SkyvaneAppState::componentComplete()
{
    // By now QML has assigned the initial properties, the navigator among them, which onReady
    // needs.
    Zone::spawn(_initCloud());
}

QCoro::Task<> SkyvaneAppState::_initCloud()
{
    // Goes null if this object is destroyed while the coroutine is suspended.
    QPointer self(this);
    try {
        co_await CloudApp::initializeApp(CloudOptions::fromSettings());
        if (self && !m_authService)
            m_authService = std::make_unique<AuthService>();
        installTrainingStores();
    } catch (...) {
        // The page says only "Init error": the reason goes to the error log and the console.
        const QString error = errorText(std::current_exception());
        std::fprintf(stderr, "Cloud initialisation failed: %s\n", qPrintable(error));
        ErrorLog::_logError(error, std::nullopt, u"CloudInit"_s);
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
    // Comes before the status change, so that whatever reacts to Ready already finds the services.
    AppServices::instance()->provide(_themeService, m_authService.get());
    m_status = Status::Ready;
    emit statusChanged();
    // Without a navigator the status is still Ready, but no route opens and no update check is
    // scheduled.
    if (!m_navigator)
        return;
    if (!m_updateScheduled) {
        m_updateScheduled = true;
        afterNextFrame(m_navigator, [] { Zone::spawn(UpdateRequiredPageState::checkAndShow()); });
    }
    m_navigator->push(Pages::url(Page::Splash), {}, {.opaque = true, .animated = false});
}
