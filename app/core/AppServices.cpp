#include "AppServices.h"

#include "cloud/CloudApp.h"
#include "ui/ThemeService.h"

#include <QQmlEngine>

namespace {

QCoro::Task<> clearBackground(QPointer<ThemeService> theme)
{
    if (theme)
        co_await theme->clearBackground();
}

} // namespace

AppServices* AppServices::instance()
{
    static AppServices* services = new AppServices;
    return services;
}

AppServices* AppServices::create(QQmlEngine*, QJSEngine*)
{
    AppServices* services = instance();
    QJSEngine::setObjectOwnership(services, QJSEngine::CppOwnership);
    return services;
}

void AppServices::provide(ThemeService* theme, AuthService* auth)
{
    m_theme = theme;
    m_auth = auth;
    // The chosen background goes with the session.
    if (auth)
        auth->setSessionEnd([theme = QPointer(theme)] { return clearBackground(theme); });
    emit changed();
}

FirestoreService* AppServices::firestore()
{
    // Follows the installed cloud app, so a new one never meets a service of the old.
    CloudDocuments* documents = &CloudApp::documents();
    if (!m_firestore || m_firestoreDocuments != documents) {
        m_firestore = std::make_unique<FirestoreService>(documents);
        m_firestoreDocuments = documents;
    }
    return m_firestore.get();
}
