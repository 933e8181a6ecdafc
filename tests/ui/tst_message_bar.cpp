// The transient message bar and the page app bar.
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/MessageBar.h"

#include <QElapsedTimer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

// Checks the message bar through its one shared instance, both the state it reports and what
// MessageBarView draws from it, and then the back arrow of the page app bar. The bar outlives each
// test, so a test that shows a message must leave the bar hidden again: two tests call hide, and
// the timing test waits for the bar to go by itself. The tests that load QML build a harness of
// their own and end by requiring that it collected no warnings.
class MessageBarTest : public QObject {
    Q_OBJECT
private slots:
    // Both rows expect the same "Erreur: " lead: a leading "Exception: " is replaced by it, not
    // kept behind it, and a message without one just gains it.
    void errorsAreRedWithoutTheirPrefix_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("application error") << u"Exception: Réseau indisponible"_s << u"Erreur: Réseau indisponible"_s;
        QTest::newRow("plain message") << u"Mot de passe trop court"_s << u"Erreur: Mot de passe trop court"_s;
    }
    void errorsAreRedWithoutTheirPrefix()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        MessageBar::instance()->showError(message);
        QCOMPARE(MessageBar::instance()->text(), shown);
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        QVERIFY(MessageBar::instance()->isVisible());
        MessageBar::instance()->hide();
    }

    void lastsFourSeconds()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\nimport Skyvane\nItem { MessageBarView {} }\n");
        QElapsedTimer clock;
        // The clock starts before the message is shown, so the measured time can never be shorter
        // than the time the bar was up.
        clock.start();
        MessageBar::instance()->show(u"Dossier enregistré"_s);
        QVERIFY(harness.waitForFrame());
        QTRY_VERIFY(findText(root, u"Dossier enregistré"_s));
        // Gone after four seconds (a busy machine may take longer to notice).
        QTRY_VERIFY_WITH_TIMEOUT(!MessageBar::instance()->isVisible(), 30000);
        // The bound sits 100 ms below four seconds because a coarse timer may fire slightly early.
        QVERIFY(clock.elapsed() >= 3900);
        QVERIFY(harness.warnings.isEmpty());
    }

    // What the bar says may carry words from outside the program (a service's, the system's):
    // markup in them is shown as written, never read as markup.
    void showsMarkupAsWritten()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\nimport Skyvane\nItem { width: 1200; height: 200\n"
                                              "  MessageBarView { width: 1200 } }\n");
        QVERIFY(root);
        const QString marked = u"<span>disque</span> plein"_s;
        MessageBar::instance()->show(marked);
        QTRY_VERIFY(findText(root, marked));
        // Finding the text proves little, since a Text item keeps the tags in its text property
        // even when it renders them as markup. The width tells: read as markup, both messages
        // would draw the same words and be equally wide. As written, the first has 25 characters
        // against 12.
        const qreal markedWidth = findText(root, marked)->implicitWidth();
        MessageBar::instance()->show(u"disque plein"_s);
        QTRY_VERIFY(findText(root, u"disque plein"_s));
        const qreal plainWidth = findText(root, u"disque plein"_s)->implicitWidth();
        QVERIFY2(markedWidth > 1.5 * plainWidth, qPrintable(u"%1 against %2"_s.arg(markedWidth).arg(plainWidth)));
        MessageBar::instance()->hide();
        QVERIFY(harness.warnings.isEmpty());
    }

    void backArrowPopsThePage()
    {
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        QTemporaryDir dir;
        QFile page(dir.filePath(u"Page.qml"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("import QtQuick\nimport Skyvane\nItem { AppBar { objectName: \"bar\"; width: 400; title: \"Documents\" } }\n");
        page.close();
        // The page goes on twice so that the arrow has a page to return to.
        nav->push(QUrl::fromLocalFile(page.fileName()));
        nav->push(QUrl::fromLocalFile(page.fileName()));
        // The click waits until the top page is fully opaque.
        QTRY_COMPARE(nav->top()->item()->opacity(), 1.0);
        QQuickItem* bar = findItem(nav->top()->item(), u"bar"_s);
        QVERIFY(findText(bar, u"Documents"_s));
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, bar->mapToScene(QPointF(22, 28)).toPoint());
        // Depth is compared without waiting, so the pop must count as soon as the click is
        // handled: two pages become one.
        QCOMPARE(nav->depth(), 1);
        QVERIFY(harness.warnings.isEmpty());
    }
};

SKYVANE_TEST_MAIN(MessageBarTest)
#include "tst_message_bar.moc"
