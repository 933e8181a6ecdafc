/*
 * Gives QML a singleton whose theme is handed in later through provide(); changed() then makes
 * bindings read it again.
 */
#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

#include "ThemeService.h"

// The services the root application hands to every screen.
class AppServices : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Services)
    QML_SINGLETON
    Q_PROPERTY(ThemeService* theme READ theme NOTIFY changed)
public:
    static AppServices* instance();
    static AppServices* create(QQmlEngine*, QJSEngine*);

    ThemeService* theme() const { return m_theme; }
    void provide(ThemeService* theme);

signals:
    void changed();

private:
    AppServices() = default;
    // Becomes null when the theme service is destroyed, so theme() can return null then, as it
    // does before provide().
    QPointer<ThemeService> m_theme;
};
