#include "AppServices.h"

#include "ThemeService.h"

#include <QQmlEngine>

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

void AppServices::provide(ThemeService* theme)
{
    m_theme = theme;
    emit changed();
}
