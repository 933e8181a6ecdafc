// The root navigator, the shared navigation actions and the confirmation dialog.
#include "QmlHarness.h"
#include "TestMain.h"
#include "services/AppException.h"
#include "views/RootNavigator.h"

#include <QQuickItem>

namespace {

// Drives a real RootNavigator in a QML view and checks its stack, the signals of its routes and
// the confirmation dialog. init() builds a new harness and navigator for each test or table row,
// and cleanup() fails the test on leftover QML warnings before it drops them. The tests push one
// small page under different names and read the stack back as a list of those names. Dialog
// answers arrive through a coroutine that stores them in an Answer, where done tells "not answered
// yet" from "closed without a choice".
struct Answer {
    bool done = false;
    std::optional<bool> value;
};

// The task is taken by value so that it moves into the coroutine's frame; a reference would dangle
// after the first suspension. The Answer is held by pointer and must outlive the dialog.
QCoro::Task<> capture(QCoro::Task<std::optional<bool>> task, Answer* out)
{
    // The value is stored before done is set, so whoever sees done as true can read it.
    out->value = co_await std::move(task);
    out->done = true;
}

} // namespace

class NavigatorTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QUrl page;
    // Rebuilt by init() for each test or row, so neither routes nor warnings carry over.
    std::unique_ptr<QmlHarness> harness;
    // Points at the root item of the current harness, so it must not be used once cleanup() has
    // reset that harness.
    RootNavigator* nav = nullptr;

    Route* push(const QString& name) { return nav->push(page, {{u"name"_qs, name}}); }
    QString nameOf(Route* route) { return route->item()->property("name").toString(); }
    // Lists the stack from bottom to top: the first entry is the first route, the last one the
    // visible top.
    QStringList names()
    {
        QStringList out;
        for (Route* r : nav->routes())
            out << nameOf(r);
        return out;
    }
    // Sends a real mouse click to the view at the item's centre, mapped to scene coordinates. A
    // null item fails the test and leaves the helper before it is used.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        QFile file(dir.filePath(u"Page.qml"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nRectangle { property string name; color: \"#334455\" }\n");
        // Closed here so that the content is on disk before the QML engine loads the file.
        file.close();
        page = QUrl::fromLocalFile(file.fileName());
    }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        QQuickItem* root = harness->setContent("import QtQuick\nimport Skyvane\nRootNavigator {}\n");
        nav = qobject_cast<RootNavigator*>(root);
        QVERIFY(nav);
        // The static accessor must already return the new navigator, not the one from the previous
        // test.
        QCOMPARE(RootNavigator::root(), nav);
        // Waits for a frame so that the navigator is laid out before the tests compare sizes or
        // click.
        QVERIFY(harness->waitForFrame());
    }

    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
    }

    void pushAndPop()
    {
        push(u"a"_qs);
        push(u"b"_qs);
        Route* c = push(u"c"_qs);
        QCOMPARE(names(), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
        QVERIFY(isFirstRoute(*nav->routes().first()));
        QVERIFY(!isFirstRoute(*c));
        QCOMPARE(c->item()->size(), nav->size());
        // Once the top page has faded in, the pages under it are hidden.
        QTRY_VERIFY(!nav->routes().at(1)->item()->isVisible());
        QVERIFY(c->item()->isVisible());

        QSignalSpy popped(c, &Route::popped);
        nav->pop();
        QCOMPARE(popped.count(), 1);
        QCOMPARE(names(), (QStringList{u"a"_qs, u"b"_qs}));
        // No retry here: the uncovered page must be visible as soon as pop() returns, otherwise
        // nothing would show beneath the closing one.
        QVERIFY(nav->routes().at(1)->item()->isVisible());
    }

    void routesHearWhatHappensAboveThem()
    {
        Route* a = push(u"a"_qs);
        QCOMPARE(nav->routeOf(a->item()), a);
        QSignalSpy covered(a, &Route::didPushNext);
        QSignalSpy uncovered(a, &Route::didPopNext);
        Route* b = nullptr;
        {
            // One push changes the depth once. The block ends this spy before the pop.
            QSignalSpy anyPush(nav, &RootNavigator::depthChanged);
            b = push(u"b"_qs);
            QCOMPARE(anyPush.count(), 1);
        }
        QCOMPARE(covered.count(), 1);
        QSignalSpy bPopped(b, &Route::popped);
        nav->pop();
        QCOMPARE(bPopped.count(), 1);
        QCOMPARE(uncovered.count(), 1);
        // Still one: the pop tells a that it is uncovered and must not report another push.
        QCOMPARE(covered.count(), 1);
        QVERIFY(nav->routeOf(b->item()) == nullptr);
    }

    // popUntil() closes routes from the top until the predicate holds, so e, d, c and b go and a
    // stays. The names are read without waiting, so the stack must be right on return.
    void popToFirstInOneStep()
    {
        for (const QString& n : {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs})
            push(n);
        nav->popUntil(isFirstRoute);
        QCOMPARE(names(), QStringList{u"a"_qs});
    }

    void pushAndRemoveUntil_data()
    {
        QTest::addColumn<bool>("keepFirst");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("keep no route") << false << QStringList{u"new"_qs};
        QTest::newRow("keep the first") << true << QStringList{u"a"_qs, u"new"_qs};
    }
    void pushAndRemoveUntil()
    {
        QFETCH(bool, keepFirst);
        QFETCH(QStringList, expected);
        push(u"a"_qs);
        push(u"b"_qs);
        push(u"c"_qs);
        // The predicate names the route at which removal stops. With isFirstRoute a stays under
        // the new page; with keepNoRoute nothing matches and the new page is left alone.
        Route* added = nav->pushAndRemoveUntil(page, {{u"name"_qs, u"new"_qs}}, keepFirst ? isFirstRoute : keepNoRoute);
        QCOMPARE(names(), expected);
        // The new page is the first route exactly when nothing was kept beneath it.
        QCOMPARE(isFirstRoute(*added), !keepFirst);
        if (!keepFirst) {
            // Back navigation from the only route closes nothing.
            QVERIFY(!nav->maybePop());
            QCOMPARE(nav->depth(), 1);
        }
    }

    void replaceKeepsTheFirstRoute()
    {
        Route* first = push(u"splash"_qs);
        QSignalSpy popped(first, &Route::popped);
        // With animated off the new page must be fully opaque at once, which is why the opacity is
        // compared below without a retry.
        Route* next = nav->replace(page, {{u"name"_qs, u"guard"_qs}}, {.opaque = true, .animated = false});
        // A replaced route hears popped just as one that is closed by pop().
        QCOMPARE(popped.count(), 1);
        QCOMPARE(names(), QStringList{u"guard"_qs});
        QVERIFY(isFirstRoute(*next));
        QCOMPARE(next->item()->opacity(), 1.0);
    }

    void unknownPageLeavesTheStackAlone()
    {
        push(u"a"_qs);
        // A page that cannot be loaded must throw before the stack changes, so that the names
        // still read a.
        QVERIFY_THROWS_EXCEPTION(AppException, nav->push(QUrl::fromLocalFile(dir.filePath(u"Missing.qml"_qs))));
        QCOMPARE(names(), QStringList{u"a"_qs});
        // The failed load is expected to leave warnings, and cleanup() would fail the test on
        // them.
        harness->warnings.clear();
    }

    // The dialog has three outcomes: true for confirm, false for cancel and an empty optional for
    // a tap outside. The empty one is distinct from false.
    void confirmDialog_data()
    {
        QTest::addColumn<QString>("press");   // a button's text, or "" for a tap outside
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("confirm") << u"Supprimer"_qs << std::optional<bool>(true);
        QTest::newRow("cancel") << u"Annuler"_qs << std::optional<bool>(false);
        QTest::newRow("tap outside") << QString() << std::optional<bool>();
    }
    void confirmDialog()
    {
        QFETCH(QString, press);
        QFETCH(std::optional<bool>, expected);
        Route* below = push(u"page"_qs);
        // Lets the page finish fading in first, so that its visibility under the dialog is not
        // judged in the middle of an animation.
        QTRY_COMPARE(below->item()->opacity(), 1.0);

        Answer answer;
        // A QCoro task starts running when it is called, so the dialog is already on the stack
        // when this returns, as the depth of 2 shows.
        capture(showGlassConfirmDialog(u"Supprimer le dossier ?"_qs, u"Cette action est définitive."_qs,
                                       u"\uf1f8"_qs, u"Supprimer"_qs),
                &answer);
        QCOMPARE(nav->depth(), 2);
        QVERIFY(harness->waitForFrame());
        // The page stays visible under the dialog.
        QVERIFY(below->item()->isVisible());
        QVERIFY(findText(nav, u"Supprimer le dossier ?"_qs));
        QVERIFY(!answer.done);

        if (press.isEmpty())
            QTest::mouseClick(&harness->view, Qt::LeftButton, {}, QPoint(5, 5));
        else
            click(findText(nav->top()->item(), press));
        // The click is handled at once, but the coroutine may resume later, so the answer is
        // awaited.
        QTRY_VERIFY(answer.done);
        QCOMPARE(answer.value, expected);
        QCOMPARE(nav->depth(), 1);
    }

    void longMessageWrapsAndButtonsStayEqual()
    {
        Answer answer;
        // 200 repetitions of a four-character word make 800 characters, far more than one line of
        // the dialog can hold.
        capture(showGlassConfirmDialog(u"Titre"_qs, QString(u"mot "_qs).repeated(200), u"\uf1f8"_qs, u"OK"_qs), &answer);
        QVERIFY(harness->waitForFrame());
        QQuickItem* dialog = nav->top()->item();
        QQuickItem* message = findText(dialog, QString(u"mot "_qs).repeated(200));
        QVERIFY(message);
        // More than 42 units high, so the text must have wrapped onto several lines.
        QVERIFY(message->height() > 3 * 14);
        QVERIFY(message->width() <= dialog->width() - 48);
        QQuickItem* cancel = findText(dialog, u"Annuler"_qs);
        QQuickItem* ok = findText(dialog, u"OK"_qs);
        QVERIFY(cancel && ok);
        // "OK" is much shorter than "Annuler", so equal widths show that the buttons do not size
        // themselves by their labels.
        QCOMPARE(cancel->width(), ok->width());
        // Closes the dialog so that the coroutine finishes while the local answer still exists.
        click(ok);
        QTRY_VERIFY(answer.done);
        QCOMPARE(answer.value, std::optional<bool>(true));
    }
};

SKYVANE_TEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"
