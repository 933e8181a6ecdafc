#pragma once
#include "Pages.h"
#include "RootNavigator.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The shared navigation actions, for QML: Navigation.popRoute() and the like.
class Navigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool maybePopRoute();
    // Whether there is a route to go back to.
    Q_INVOKABLE bool canPop() const;
    Q_INVOKABLE void popRoute();
    Q_INVOKABLE void popTrue();
    Q_INVOKABLE void popFalse();
    Q_INVOKABLE void popWith(const QVariant& result);
    Q_INVOKABLE void popToFirst();
    // Pushes `page` on the root navigator; false, with the reason in the log and the message bar,
    // when the page cannot be made. Never throws (it is reached through meta-calls).
    Q_INVOKABLE bool open(const QUrl& page, const QVariantMap& properties);
};

// Pushes a page on the navigator of the screen that holds `from` (nothing when there is none). A
// page that cannot be made is said in the log of `category` and in the message bar.
void pushPage(const QObject* from, const QUrl& page, const QVariantMap& properties,
              const QLoggingCategory& (*category)(), RouteOptions options = {});
void pushPage(const QObject* from, Page page, const QVariantMap& properties,
              const QLoggingCategory& (*category)(), RouteOptions options = {});

// The frosted confirmation dialog: true for the confirm button, false for "Annuler",
// nothing when dismissed by a tap outside.
QCoro::Task<std::optional<bool>> showGlassConfirmDialog(QString title, QString message, QString icon,
                                                        QString confirmLabel);
