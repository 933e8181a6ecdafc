#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

#include "account/AuthService.h"
#include "cloud/FirestoreService.h"
#include "ui/ThemeService.h"

#include <memory>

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
    // The account services exist once the cloud app is ready (null before).
    AuthService* auth() const { return m_auth; }
    // Created at its first use, on the installed cloud app.
    FirestoreService* firestore();

    void provide(ThemeService* theme, AuthService* auth = nullptr);

signals:
    void changed();

private:
    AppServices() = default;
    QPointer<ThemeService> m_theme;
    AuthService* m_auth = nullptr;
    std::unique_ptr<FirestoreService> m_firestore;
    CloudDocuments* m_firestoreDocuments = nullptr;
};
