// The screen guard: after an await, a state may touch its screen only while the state exists,
// a view still holds it, and its page is still a route of the navigator.
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

class ScreenGuardTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QUrl page;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;

    // A state object held by the page, as a screen's state is.
    static QObject* stateOf(Route* route)
    {
        auto* state = new QObject(route->item());
        return state;
    }

private slots:
    void initTestCase()
    {
        QFile file(dir.filePath(u"Page.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem { Item { objectName: \"inner\" } }\n");
        file.close();
        page = QUrl::fromLocalFile(file.fileName());
    }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        QVERIFY(harness->waitForFrame());
    }

    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
    }

    void aStateNoViewHoldsCountsWhileItExists()
    {
        auto* state = new QObject;
        const ScreenGuard guard = ScreenGuard::of(state);
        QVERIFY(guard);
        delete state;
        QVERIFY(!guard);
        QVERIFY(!ScreenGuard::of(nullptr));
    }

    void aPageCountsWhileItIsARoute_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("popped at once") << false;
        // While it fades out the page is still drawn, but no longer a route.
        QTest::newRow("fading out") << true;
    }

    void aPageCountsWhileItIsARoute()
    {
        QFETCH(bool, animated);
        nav->push(page, {}, {.animated = false});
        Route* route = nav->push(page, {}, {.animated = false});
        QObject* state = stateOf(route);
        // A state deeper in the page's items counts for its page too.
        auto* inner = new QObject(route->item()->findChild<QQuickItem*>(u"inner"_s));
        const ScreenGuard guard = ScreenGuard::of(state);
        const ScreenGuard innerGuard = ScreenGuard::of(inner);
        QVERIFY(guard);
        QVERIFY(innerGuard);
        QCOMPARE(ScreenGuard::navigatorOf(inner), nav);

        // Covered by another page, it is still a route.
        Route* above = nav->push(page, {}, {.animated = false});
        QVERIFY(guard);
        nav->pop();
        QVERIFY(!nav->routeOf(above->item()));

        if (animated) {
            QPointer<QQuickItem> item = route->item();
            nav->pop();
            QVERIFY(item && item->window());
        } else {
            nav->popUntil(isFirstRoute);
        }
        QVERIFY(!guard);
        QVERIFY(!innerGuard);
    }

    void anItemLetGoOfByItsViewNoLongerCounts()
    {
        QQuickItem* holder = harness->setContent("import QtQuick\nItem { Item { objectName: \"card\" } }\n");
        QVERIFY(holder);
        auto* card = holder->findChild<QQuickItem*>(u"card"_s);
        auto* state = new QObject(card);
        const ScreenGuard guard = ScreenGuard::of(state);
        QVERIFY(guard);
        // A Loader lets go of its item at once and deletes it later.
        card->setParentItem(nullptr);
        QVERIFY(state);
        QVERIFY(!guard);
        delete card;
    }
};

SKYVANE_TEST_MAIN(ScreenGuardTest)
#include "tst_screen_guard.moc"
