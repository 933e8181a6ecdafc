#pragma once
#include "navigation/ScreenGuard.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AuthService;

// What the settings dialogs share: their route on the navigator, closed at most once, and the
// page that opened them.
class SettingsDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The dialog's own item (its route).
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    // The page that opened the dialog; results after an await are applied only while it exists.
    Q_PROPERTY(QObject* owner READ owner WRITE setOwner NOTIFY ownerChanged)
public:
    using QObject::QObject;

    QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);
    QObject* owner() const { return m_owner; }
    void setOwner(QObject* owner);
    bool isClosed() const { return m_closed; }

    // Pops the dialog's route with `result` when it is the top route and has not been closed.
    Q_INVOKABLE bool close(const QVariant& result = {});

signals:
    void pageChanged();
    void ownerChanged();

protected:
    // Taken before an await: the page that opened the dialog (else the dialog itself).
    ScreenGuard pageGuard() const;
    static AuthService& auth();

private:
    QPointer<QQuickItem> m_page;
    QPointer<QObject> m_owner;
    bool m_hasOwner = false;
    bool m_closed = false;
};
