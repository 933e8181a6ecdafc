// The kit's tooltips as the pointer meets them: one shows while the pointer rests on its button,
// goes when the button is pressed (the press may open a dialog over it) and when the pointer
// leaves, and shows again once the pointer has left and come back.
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The tooltip of a button: the popup among its children.
QObject* tipOf(QQuickItem* button)
{
    for (QObject* child : button->findChildren<QObject*>())
        if (child->inherits("QQuickToolTip"))
            return child;
    return nullptr;
}

bool shown(QObject* tip)
{
    return tip->property("opened").toBool() || tip->property("visible").toBool();
}

} // namespace

class ToolTipsTest : public QObject {
    Q_OBJECT

private slots:
    void goesWhenPressedOrLeft_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("icon button") << QByteArray("IconButton { glyph: \"\\uf044\"; toolTip: \"Ajouter/éditer une note\" }");
        QTest::newRow("header button") << QByteArray("AccountHeaderButton { glyph: \"\\uf044\"; toolTip: \"Modifier\" }");
        QTest::newRow("player round button") << QByteArray("PlayerRoundButton { glyph: \"\\uf013\"; toolTip: \"Settings\" }");
        QTest::newRow("player pill button") << QByteArray("PlayerPillButton { glyph: \"\\uf04a\"; label: \"-10\"; toolTip: \"Back 10 seconds\" }");
        QTest::newRow("flash-card button") << QByteArray("QuizCircleButton { glyph: \"\\uf02e\"; toolTip: \"Retirer des favoris\" }");
    }

    void goesWhenPressedOrLeft()
    {
        QFETCH(QByteArray, button);
        QmlHarness harness;
        // The press opens a dialog over the whole window, as a route of the navigator does.
        QQuickItem* root = harness.setContent("import QtQuick\nimport Skyvane\n"
                                              "Rectangle {\n"
                                              "    color: \"#203040\"\n"
                                              "    property alias dialogShown: dialog.visible\n"
                                              + button.replace("{", "{ objectName: \"button\"; x: 300; y: 300; onClicked: dialog.visible = true;")
                                              + "\n"
                                                "    Rectangle {\n"
                                                "        id: dialog\n"
                                                "        anchors.fill: parent\n"
                                                "        visible: false\n"
                                                "        color: \"#8A000000\"\n"
                                                "        MouseArea { anchors.fill: parent }\n"
                                                "    }\n"
                                                "}\n");
        QVERIFY2(root, qPrintable(harness.warnings.join(u'\n')));
        harness.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.view));
        QQuickItem* item = findItem(root, u"button"_s);
        QVERIFY(item);
        QObject* tip = tipOf(item);
        QVERIFY(tip);
        const QPoint at = centreOf(item);
        const QPoint away(20, 20);

        QTest::mouseMove(&harness.view, away);
        QTest::mouseMove(&harness.view, at);
        QTRY_VERIFY(shown(tip));

        // The pointer leaves: the tooltip goes.
        QTest::mouseMove(&harness.view, away);
        QTRY_VERIFY(!shown(tip));

        // Back on the button, then pressed: it goes, and stays away over the dialog the press
        // opened while the pointer rests where it was.
        QTest::mouseMove(&harness.view, at);
        QTRY_VERIFY(shown(tip));
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, at);
        QVERIFY(root->property("dialogShown").toBool());
        QTRY_VERIFY(!shown(tip));
        QTest::mouseMove(&harness.view, at + QPoint(2, 1));
        QTest::qWait(700);  // longer than the tooltip's delay
        QVERIFY(!shown(tip));

        // The dialog gone and the pointer back after leaving: the tooltip shows again.
        root->setProperty("dialogShown", false);
        QTest::mouseMove(&harness.view, away);
        QTest::mouseMove(&harness.view, at);
        QTRY_VERIFY(shown(tip));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(ToolTipsTest)
#include "tst_tool_tips.moc"
