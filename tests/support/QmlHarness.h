#pragma once
#include <QHash>
#include <QQmlAbstractUrlInterceptor>
#include <QQuickView>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QQuickItem;
class RootNavigator;

// An offscreen view prepared like the program's, which keeps every QML warning.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    QQuickView view;
    QStringList warnings;

    // Creates an item from QML text or a file and makes it the view's content.
    QQuickItem* setContent(const QByteArray& qml, const QVariantMap& properties = {});
    QQuickItem* load(const QUrl& url, const QVariantMap& properties = {});
    // A root navigator, empty, as the view's content.
    RootNavigator* showNavigator();
    // Waits until the view has drawn a frame after this call.
    bool waitForFrame(int timeoutMs = 5000);
    QImage grab();

private:
    QQuickItem* adopt(class QQmlComponent& component, const QVariantMap& properties);
};

// The first descendant of `root` whose objectName is `name`, or whose text property is `text`.
QQuickItem* findItem(QQuickItem* root, const QString& objectName);
QQuickItem* findText(QQuickItem* root, const QString& text);

// The item and everything around it visible, opaque and at their own size (a popup's opening
// animation can settle a hair short of 1).
bool shownInFull(QQuickItem* item);

// The centre of an item, in the view's coordinates.
QPoint centreOf(QQuickItem* item);
// The address of the QML file an item was made from; empty for none.
QUrl urlOf(QQuickItem* page);

// The table's address of the page whose QML file has the base name of `file` ("HomeScreen",
// "da40/Da40Screen.qml"); empty when the table has no such page.
QUrl pageNamed(const QString& file);

// Stand-ins for the pages other parts of the program provide: each address in `pages` is
// loaded from its stand-in instead, and noted in `requested`.
class PageStandIns : public QQmlAbstractUrlInterceptor {
public:
    QHash<QUrl, QUrl> pages;
    QList<QUrl> requested;
    QUrl intercept(const QUrl& url, DataType type) override;
};
