// The drop-down of the light wizard pages, opened by a click: its list reads dark on light, as
// the page around it, though the list lies in the window's dark layer of popups.
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Searches depth first, starting with root itself, and returns the first visible item whose text
// matches, or null. An item without a color property is passed over even if its text matches,
// because the caller goes on to read that colour. root is dereferenced at once and must not be
// null.
QQuickItem* visibleText(QQuickItem* root, const QString& text)
{
    const QVariant value = root->property("text");
    if (root->isVisible() && value.isValid() && value.toString() == text && root->property("color").isValid())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = visibleText(child, text))
            return found;
    return nullptr;
}

} // namespace

class ChartDropDownTest : public QObject {
    Q_OBJECT
private slots:
    void theListReadsDarkOnLight()
    {
        QmlHarness harness;
        QQuickItem* page = harness.setContent(
            "import QtQuick\nimport QtQuick.Controls.Material\nimport Skyvane\n"
            "Rectangle { color: Tokens.lightPageBackground; Material.theme: Material.Light\n"
            "  ChartDropDown { objectName: \"box\"; x: 20; y: 20; width: 400; hint: \"Select a Region\"\n"
            "    model: [\"Europe\", \"Afrique\"] } }\n");
        QVERIFY(page);
        harness.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.view));
        QQuickItem* box = findItem(page, u"box"_s);
        QVERIFY(box);
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(box));
        auto* popup = box->property("popup").value<QObject*>();
        QVERIFY(popup);
        // The opened property turns true only when the popup's enter transition has ended, so the
        // colours below are read from the finished list.
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), 30000);

        auto* background = popup->property("background").value<QQuickItem*>();
        QVERIFY(background);
        const QColor fill = background->property("color").value<QColor>();
        // Lightness runs from 0 to 255. The fill must be above 200 and the ink further down below
        // 100, which leaves at least 100 steps between them.
        QVERIFY2(fill.lightness() > 200, qPrintable(fill.name()));
        QQuickItem* row = nullptr;
        // The macro evaluates this expression again and again, so the assignment inside it keeps
        // the row from the attempt that succeeded.
        QTRY_VERIFY_WITH_TIMEOUT((row = visibleText(popup->property("contentItem").value<QQuickItem*>(), u"Afrique"_s)), 30000);
        const QColor ink = row->property("color").value<QColor>();
        QVERIFY2(ink.lightness() < 100, qPrintable(ink.name()));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(ChartDropDownTest)
#include "tst_chart_drop_down.moc"
