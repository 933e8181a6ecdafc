// Glass panels and blurred layers show what lies behind them as it is now, and follow it.
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/LiveBlur.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The mean colour the view shows in the middle of an item.
QColor meanUnder(QmlHarness& harness, QQuickItem* item)
{
    const QImage image = harness.grab();
    const QRectF box = item->mapRectToScene(item->boundingRect());
    const QRect middle = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4)
                             .toRect();
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = middle.top(); y <= middle.bottom(); y += 2)
        for (int x = middle.left(); x <= middle.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The colour channel that stands out: 'r', 'g', 'b', or '-' when none does.
char dominant(const QColor& c)
{
    const int top = std::max({c.red(), c.green(), c.blue()});
    auto rules = [&](int v) { return v == top && v > 60 && 2 * (c.red() + c.green() + c.blue() - v) < 3 * v; };
    return rules(c.red()) ? 'r' : rules(c.green()) ? 'g' : rules(c.blue()) ? 'b' : '-';
}

} // namespace

class LiveBlurTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QUrl pageFile(const QString& name, const QByteArray& qml)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(qml);
        return QUrl::fromLocalFile(file.fileName());
    }

private slots:
    // On a page, a panel blurs the frame's backdrop and follows it when it changes.
    void panelFollowsThePageBehindIt()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
            "import Skyvane\n"
            "Item {\n"
                "readonly property Item backdrop: layer\n"
                "Item {\n"
                    "id: layer\n"
                    "anchors.fill: parent\n"
                    "Rectangle { width: parent.width / 2; height: parent.height; color: \"#C00000\" }\n"
                    "Rectangle {\n"
                        "objectName: \"right\"\n"
                        "x: parent.width / 2; width: parent.width / 2; height: parent.height; color: \"#0000C0\"\n"
                    "}\n"
                "}\n"
                "Item {\n"
                    "anchors.fill: parent\n"
                    "GlassPanel { objectName: \"panel\"; x: 200; y: 150; width: 300; height: 200 }\n"
                "}\n"
            "}\n");
        QVERIFY(root);
        QQuickItem* panel = findItem(root, u"panel"_s);
        QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'r');
        // Moved over another part of what is behind: that part shows.
        panel->setX(800);
        QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'b');
        // What is behind changes: the panel follows.
        findItem(root, u"right"_s)->setProperty("color", QColor(0, 0xC0, 0));
        QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'g');
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // Panels over one backdrop wait for the same picture of it: one grab, and one copy of the
    // picture between them, and each still follows what is behind it.
    void panelsOverOneBackdropShareOnePicture()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
            "import Skyvane\n"
            "Item {\n"
                "readonly property Item backdrop: layer\n"
                "Rectangle { id: layer; objectName: \"layer\"; anchors.fill: parent; color: \"#C00000\" }\n"
                "Item {\n"
                    "anchors.fill: parent\n"
                    "GlassPanel { objectName: \"a\"; x: 40; y: 40; width: 200; height: 150 }\n"
                    "GlassPanel { objectName: \"b\"; x: 300; y: 40; width: 200; height: 150 }\n"
                    "GlassPanel { objectName: \"c\"; x: 40; y: 300; width: 200; height: 150 }\n"
                    "GlassPanel { objectName: \"d\"; x: 300; y: 300; width: 200; height: 150 }\n"
                "}\n"
            "}\n");
        QVERIFY(root);
        QList<LiveBlur*> panels;
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
            panels << qobject_cast<LiveBlur*>(findItem(root, name));
        QVERIFY(!panels.contains(nullptr));
        const auto oneCopy = [&] {
            for (LiveBlur* panel : std::as_const(panels))
                if (panel->picture().isNull() || panel->picture().cacheKey() != panels.first()->picture().cacheKey())
                    return false;
            return true;
        };
        QTRY_VERIFY(oneCopy());
        findItem(root, u"layer"_s)->setProperty("color", QColor(0, 0xC0, 0));
        for (LiveBlur* panel : std::as_const(panels))
            QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'g');
        QTRY_VERIFY(oneCopy());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // A shadow follows the item it shadows: when the text changes, the shadow is taken again
    // and takes the new text's shape.
    void shadowFollowsItsSource()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
            "import Skyvane\n"
            "Rectangle {\n"
                "color: \"white\"\n"
                "LiveBlur {\n"
                    "anchors.fill: label; anchors.margins: -24; anchors.bottomMargin: -160\n"
                    "source: label; blurSigma: 3; tint: \"black\"; offset: Qt.point(0, 120)\n"
                "}\n"
                "Text { id: label; objectName: \"label\"; x: 100; y: 100; text: \"I\"; font.pixelSize: 64 }\n"
            "}\n");
        QVERIFY(root);
        // Dark pixels in the band where the shadow falls, 120 px below the text.
        const auto shadowWidth = [&] {
            const QImage image = harness.grab();
            int dark = 0;
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, 100 + 120 + 40)) < 160 ? 1 : 0;
            return dark;
        };
        QTRY_VERIFY(shadowWidth() > 0);
        const int narrow = shadowWidth();
        findItem(root, u"label"_s)->setProperty("text", u"WWWWWW"_s);
        QTRY_VERIFY2(shadowWidth() > 5 * narrow, qPrintable(QString::number(shadowWidth())));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // A dialog's panel blurs the page beneath it now, never a page seen when an earlier
    // dialog opened.
    void dialogPanelShowsThePageBeneathItNow()
    {
        const QUrl red = pageFile(u"Red.qml"_s, "import QtQuick\nRectangle { color: \"#C00000\" }\n");
        const QUrl green = pageFile(u"Green.qml"_s, "import QtQuick\nRectangle { color: \"#00C000\" }\n");
        const QUrl dialog = pageFile(u"Dialog.qml"_s, "import QtQuick\nimport Skyvane\nItem {\n"
                                                       "  GlassPanel { objectName: \"panel\"; anchors.centerIn: parent;"
                                                       " width: 400; height: 240 }\n}\n");
        QmlHarness harness;
        RootNavigator* nav = harness.showNavigator();
        const RouteOptions still{.opaque = true, .animated = false};
        Route* page = nav->push(red, {}, still);
        Route* shown = nav->push(dialog, {}, RouteOptions::dialog());
        QQuickItem* panel = findItem(shown->item(), u"panel"_s);
        QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'r');
        // The page changes while the dialog is open.
        page->item()->setProperty("color", QColor(0, 0, 0xC0));
        QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'b');
        nav->pop();
        nav->replace(green, {}, still);
        shown = nav->push(dialog, {}, RouteOptions::dialog());
        panel = findItem(shown->item(), u"panel"_s);
        QTRY_COMPARE(dominant(meanUnder(harness, panel)), 'g');
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(LiveBlurTest)
#include "tst_live_blur.moc"
