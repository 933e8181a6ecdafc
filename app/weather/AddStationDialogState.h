#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// "Ajouter une station": closes with the code typed (trimmed, upper-cased), or without a result.
class AddStationDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The dialog's own item (its route).
    Q_PROPERTY(QQuickItem* page MEMBER m_page NOTIFY pageChanged)
public:
    using QObject::QObject;

    // "Ajouter": an empty code leaves the dialog open.
    Q_INVOKABLE bool submit(const QString& text);
    // "Annuler" and a tap outside.
    Q_INVOKABLE void cancel();

signals:
    void pageChanged();

private:
    bool close(const QVariant& result);

    QPointer<QQuickItem> m_page;
    bool m_closed = false;
};
