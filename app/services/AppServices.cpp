/*
 * Keeps one shared object that C++ reaches through instance() and the QML engine through create(),
 * both giving the same address.
 */
#include "AppServices.h"

#include "ThemeService.h"
#include "cloud/CloudApp.h"

#include <QQmlEngine>

AppServices* AppServices::instance()
{
    static AppServices* services = new AppServices;
    return services;
}

AppServices* AppServices::create(QQmlEngine*, QJSEngine*)
{
    AppServices* services = instance();
    // Otherwise the engine would own the object and could delete it while C++ callers still use
    // it.
    QJSEngine::setObjectOwnership(services, QJSEngine::CppOwnership);
    return services;
}

void AppServices::provide(ThemeService* theme, AuthService* auth)
{
    m_theme = theme;
    m_auth = auth;
    emit changed();
}

FirestoreService* AppServices::firestore()
{
    if (!m_firestore)
        m_firestore = std::make_unique<FirestoreService>(&CloudApp::documents());
    return m_firestore.get();
}
