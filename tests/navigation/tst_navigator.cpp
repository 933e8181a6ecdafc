// The root navigator, the shared navigation actions and the confirmation dialog.
#include "core/AppException.h"
#include "navigation/Navigation.h"
#include "navigation/RootNavigator.h"
#include "LogCapture.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The two fields are needed because an empty value has two meanings: with done false nobody has
// answered yet, with done true the dialog was closed without a choice.
struct Answer {
    bool done = false;
    std::optional<bool> value;
};

// Lets a plain test function follow a coroutine: it waits for the dialog's task and notes the
// outcome. The task is taken by value so that it lives in the coroutine's own frame, while the
// Answer belongs to the caller and must still exist when the dialog closes.
QCoro::Task<> capture(QCoro::Task<std::optional<bool>> task, Answer* out)
{
    out->value = co_await std::move(task);
    // Set last, so that whoever sees done as true also finds the value in place.
    out->done = true;
}

} // namespace

// Each test builds a navigator alone in a window, stacks copies of one tiny page on it and checks
// the stack through names(), the routes' signals and the items on screen. The order of the stack
// changes at once, while what is seen follows with the transition; checks on the stack are
// therefore direct, and those on fading or hiding often wait. The dialog tests go through the same
// stack, since an open dialog counts as a route.
class NavigatorTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // One QML file serves nearly all the routes, which are told apart by the name given at each
    // push.
    QUrl page;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;

    Route* push(const QString& name) { return nav->push(page, {{u"name"_s, name}}); }
    QString nameOf(Route* route) { return route->item()->property("name").toString(); }
    // The names from the bottom of the stack to the top, so the first is the first route and the
    // last is the page in front.
    QStringList names()
    {
        QStringList out;
        for (Route* r : nav->routes())
            out << nameOf(r);
        return out;
    }
    void click(QQuickItem* item)
    {
        // A null item is recorded as a failure and ends this helper only; the calling test carries
        // on to its next line.
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        QFile file(dir.filePath(u"Page.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nRectangle { property string name; color: \"#334455\" }\n");
        file.close();
        page = QUrl::fromLocalFile(file.fileName());
    }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        QQuickItem* root = harness->setContent("import QtQuick\nimport Skyvane\nRootNavigator {}\n");
        nav = qobject_cast<RootNavigator*>(root);
        QVERIFY(nav);
        // Each test makes its own navigator, so the shared root must now be the new one and not
        // that of the test before.
        QCOMPARE(RootNavigator::root(), nav);
        QVERIFY(harness->waitForFrame());
    }

    void cleanup()
    {
        // Warnings count as failures, so a test that provokes some on purpose has to clear them
        // itself.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
    }

    void pushAndPop()
    {
        push(u"a"_s);
        push(u"b"_s);
        Route* c = push(u"c"_s);
        QCOMPARE(names(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QVERIFY(isFirstRoute(*nav->routes().first()));
        QVERIFY(!isFirstRoute(*c));
        QCOMPARE(c->item()->size(), nav->size());
        // Once the top page has faded in, the pages under it are hidden.
        QTRY_VERIFY(!nav->routes().at(1)->item()->isVisible());
        QVERIFY(c->item()->isVisible());

        QSignalSpy popped(c, &Route::popped);
        nav->pop();
        // The signal comes during pop() itself, with no wait for the page to leave the screen.
        QCOMPARE(popped.count(), 1);
        QCOMPARE(names(), (QStringList{u"a"_s, u"b"_s}));
        // The page below was hidden while covered, and must be visible again as soon as the one
        // above starts to leave.
        QVERIFY(nav->routes().at(1)->item()->isVisible());
    }

    void routesHearWhatHappensAboveThem()
    {
        Route* a = push(u"a"_s);
        QCOMPARE(nav->routeOf(a->item()), a);
        QSignalSpy covered(a, &Route::didPushNext);
        QSignalSpy uncovered(a, &Route::didPopNext);
        Route* b = nullptr;
        {
            QSignalSpy anyPush(nav, &RootNavigator::depthChanged);
            b = push(u"b"_s);
            // One push gives one change of depth, not one signal for each step of the work.
            QCOMPARE(anyPush.count(), 1);
        }
        QCOMPARE(covered.count(), 1);
        QSignalSpy bPopped(b, &Route::popped);
        nav->pop();
        QCOMPARE(bPopped.count(), 1);
        QCOMPARE(uncovered.count(), 1);
        // Still 1: the pop is reported as didPopNext and must not count as another push.
        QCOMPARE(covered.count(), 1);
        // The popped route can still be read because no event loop has run since, but the
        // navigator no longer finds it from its item.
        QVERIFY(nav->routeOf(b->item()) == nullptr);
    }

    void popToFirstInOneStep()
    {
        for (const QString& n : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
            push(n);
        // The predicate is asked from the top down and the first route it accepts stays, so four
        // of the five go in a single call.
        nav->popUntil(isFirstRoute);
        QCOMPARE(names(), QStringList{u"a"_s});
    }

    void pushAndRemoveUntil_data()
    {
        QTest::addColumn<bool>("keepFirst");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("keep no route") << false << QStringList{u"new"_s};
        QTest::newRow("keep the first") << true << QStringList{u"a"_s, u"new"_s};
    }
    void pushAndRemoveUntil()
    {
        QFETCH(bool, keepFirst);
        QFETCH(QStringList, expected);
        push(u"a"_s);
        push(u"b"_s);
        push(u"c"_s);
        // From a, b, c, isFirstRoute stops at a and gives a, new; keepNoRoute accepts none and
        // leaves new alone.
        Route* added = nav->pushAndRemoveUntil(page, {{u"name"_s, u"new"_s}}, keepFirst ? isFirstRoute : keepNoRoute);
        QCOMPARE(names(), expected);
        // The added page is itself the first route when, and only when, nothing was kept under it.
        QCOMPARE(isFirstRoute(*added), !keepFirst);
        if (!keepFirst) {
            // Back navigation from the only route closes nothing.
            QVERIFY(!nav->maybePop());
            QCOMPARE(nav->depth(), 1);
        }
    }

    // While a page replaces the stack, what the user saw stays under it until it covers it:
    // the page below the removed ones never shows through the one sliding in.
    void theReplacedPageStaysUnderTheNewOne()
    {
        push(u"a"_s);
        push(u"b"_s);
        Route* c = push(u"c"_s);
        // The page must have faded in completely, so that it is what the user sees when the
        // replacement starts.
        QTRY_COMPARE(c->item()->opacity(), 1.0);
        // A QPointer becomes null when the item is deleted, which lets the last wait below notice
        // its end.
        QPointer<QQuickItem> seen = c->item();
        Route* added = nav->pushAndRemoveUntil(page, {{u"name"_s, u"new"_s}}, isFirstRoute);
        // The removed pages leave the list at once, even though c's item is still on screen.
        QCOMPARE(names(), (QStringList{u"a"_s, u"new"_s}));
        // The removed routes' deletions are carried out; the new page has not moved yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(added->item()->opacity() < 1.0);
        QVERIFY(seen && seen->isVisible());
        // From back to front the order is a, the old page, the new page. With the old page any
        // lower, a would show through while the new one is still fading in.
        QVERIFY(seen->z() < added->item()->z());
        QVERIFY(seen->z() > nav->routes().first()->item()->z());
        // Visible but disabled, so the page on its way out takes no more clicks.
        QVERIFY(!seen->isEnabled());
        // Once the new page stands, the old one is gone.
        QTRY_VERIFY(!seen);
        QCOMPARE(added->item()->opacity(), 1.0);
        QVERIFY(!nav->routes().first()->item()->isVisible());
    }

    // A page that enters at once stands whole from its first frame and covers what is under it.
    void aPageThatEntersAtOnce()
    {
        push(u"a"_s);
        QFile file(dir.filePath(u"AtOnce.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nRectangle { property string name; readonly property bool entersAtOnce: true }\n");
        file.close();
        Route* now = nav->push(QUrl::fromLocalFile(file.fileName()), {{u"name"_s, u"now"_s}});
        // Checked before any frame is drawn: the page must not start from a faded or shifted
        // state, not even for a moment.
        QCOMPARE(now->item()->opacity(), 1.0);
        QCOMPARE(now->item()->y(), 0.0);
        QVERIFY(!nav->routes().first()->item()->isVisible());
        QVERIFY(harness->waitForFrame());
        QCOMPARE(now->item()->opacity(), 1.0);
    }

    void replaceKeepsTheFirstRoute()
    {
        Route* first = push(u"splash"_s);
        QSignalSpy popped(first, &Route::popped);
        // With animated set to false there is no transition to wait for, so the opacity is already
        // 1 at the check below.
        Route* next = nav->replace(page, {{u"name"_s, u"guard"_s}}, {.opaque = true, .animated = false});
        QCOMPARE(popped.count(), 1);
        QCOMPARE(names(), QStringList{u"guard"_s});
        QVERIFY(isFirstRoute(*next));
        QCOMPARE(next->item()->opacity(), 1.0);
    }

    void unknownPageLeavesTheStackAlone()
    {
        push(u"a"_s);
        // In place before the push, so that it catches the line logged when the page fails to
        // load.
        LogCapture log;
        QString said;
        // If nothing is thrown, said stays empty and the comparison of the message fails.
        try {
            nav->push(QUrl::fromLocalFile(dir.filePath(u"Missing.qml"_s)));
        } catch (const AppException& e) {
            said = e.message();
        }
        QCOMPARE(names(), QStringList{u"a"_s});
        // The user reads a sentence; the page's address and errors are for the log.
        QCOMPARE(said, u"La page ne peut pas s'ouvrir."_s);
        QVERIFY2(log.lines().join(u'\n').contains(u"skyvane.app: Cannot open file://"_s), qPrintable(log.lines().join(u'\n')));
        // The failed load leaves warnings that are expected here, and cleanup() would otherwise
        // fail the test for them.
        harness->warnings.clear();
    }

    void confirmDialog_data()
    {
        QTest::addColumn<QString>("press");   // a button's text, or "" for a tap outside
        // Three outcomes: true for the confirming button, false for cancel, and no value when the
        // dialog is dismissed by a tap outside.
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("confirm") << u"Supprimer"_s << std::optional<bool>(true);
        QTest::newRow("cancel") << u"Annuler"_s << std::optional<bool>(false);
        QTest::newRow("tap outside") << QString() << std::optional<bool>();
    }
    void confirmDialog()
    {
        QFETCH(QString, press);
        QFETCH(std::optional<bool>, expected);
        Route* below = push(u"page"_s);
        QTRY_COMPARE(below->item()->opacity(), 1.0);

        Answer answer;
        capture(showGlassConfirmDialog(u"Supprimer le dossier ?"_s, u"Cette action est définitive."_s,
                                       u"\uf1f8"_s, u"Supprimer"_s),
                &answer);
        // Checked right after the call: the dialog is opened before the coroutine first waits, so
        // it is already the second route.
        QCOMPARE(nav->depth(), 2);
        QVERIFY(harness->waitForFrame());
        // The page stays visible under the dialog.
        QVERIFY(below->item()->isVisible());
        QVERIFY(findText(nav, u"Supprimer le dossier ?"_s));
        // Guards the rest of the test: the answer must come from the press below, not from the
        // opening of the dialog.
        QVERIFY(!answer.done);

        if (press.isEmpty())
            QTest::mouseClick(&harness->view, Qt::LeftButton, {}, QPoint(5, 5));
        else
            click(findText(nav->top()->item(), press));
        // Waits for done, not for a value, because a tap outside never brings one.
        QTRY_VERIFY(answer.done);
        QCOMPARE(answer.value, expected);
        QCOMPARE(nav->depth(), 1);
    }

    void longMessageWrapsAndButtonsStayEqual()
    {
        Answer answer;
        // The message is 800 characters long, far too wide for a single line.
        capture(showGlassConfirmDialog(u"Titre"_s, QString(u"mot "_s).repeated(200), u"\uf1f8"_s, u"OK"_s), &answer);
        QVERIFY(harness->waitForFrame());
        QQuickItem* dialog = nav->top()->item();
        QQuickItem* message = findText(dialog, QString(u"mot "_s).repeated(200));
        QVERIFY(message);
        // More than 42 pixels high, so the text has wrapped over several lines instead of being
        // cut off or running past the edge.
        QVERIFY(message->height() > 3 * 14);
        QVERIFY(message->width() <= dialog->width() - 48);
        QQuickItem* cancel = findText(dialog, u"Annuler"_s);
        QQuickItem* ok = findText(dialog, u"OK"_s);
        QVERIFY(cancel && ok);
        // "Annuler" is much longer than "OK", so equal widths show that the size does not come
        // from the text.
        QCOMPARE(cancel->width(), ok->width());
        click(ok);
        QTRY_VERIFY(answer.done);
        QCOMPARE(answer.value, std::optional<bool>(true));
    }
};

// As the test class with Q_OBJECT is defined here and not in a header, its generated code is
// included just below.
SKYVANE_TEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"
