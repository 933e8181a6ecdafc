// The home title as drawn: emoji in colour in every face the program uses, and the name's soft
// shadow.
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// How many strongly coloured pixels the view shows inside an item.
int colouredPixels(const QImage& image, QQuickItem* item)
{
    const QRect box = item->mapRectToScene(item->boundingRect()).toAlignedRect() & image.rect();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 120 && c.value() > 100)
                ++n;
        }
    return n;
}

} // namespace

class HomeTitleTest : public QObject {
    Q_OBJECT

private slots:
    void emojiDrawInColour_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("title face") << u"Montserrat"_s << u"All You Need To Fly 😉"_s;
        QTest::newRow("body face") << u"Lato"_s << u"Made with ❤️ by "_s;
    }
    void emojiDrawInColour()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
            "Rectangle {\n"
                "color: \"#202020\"\n"
                "property alias family: line.font.family\n"
                "property alias text: line.text\n"
                "Text { id: line; objectName: \"line\"; x: 20; y: 20; color: \"white\"; font.pixelSize: 32 }\n"
            "}\n");
        QVERIFY(root);
        root->setProperty("text", text);
        if (!family.isEmpty())
            root->setProperty("family", family);
        QVERIFY(harness.waitForFrame());
        QVERIFY(colouredPixels(harness.grab(), findItem(root, u"line"_s)) > 40);
    }

    // The pulsing emoji, the one way to the OPMET board, shows in colour on the dark page; the
    // name casts a soft shadow that reaches past its letters.
    void titleOnTheDarkPage()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
            "import Skyvane\n"
            "Rectangle {\n"
                "color: \"#808080\"\n"
                "HomeTitle { objectName: \"title\"; y: 100; width: parent.width; wide: true; pulse: 1 }\n"
            "}\n");
        QVERIFY(root);
        QQuickItem* emoji = findItem(root, u"titleEmoji"_s);
        QVERIFY(emoji);
        QVERIFY(harness.waitForFrame());
        QVERIFY(colouredPixels(harness.grab(), emoji) > 200);

        QQuickItem* sky = findText(root, u"Sky"_s);
        QVERIFY(sky);
        const QRect box = sky->mapRectToScene(sky->boundingRect()).toAlignedRect();
        // The lowest row of the letters' ink, then what lies a few pixels below it.
        auto darkestBelowInk = [&](const QImage& image) {
            int ink = -1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (qRed(image.pixel(x, y)) > 240)
                        ink = y;
            int darkest = 255;
            for (int x = box.left(); x <= box.right() + 8; ++x)
                darkest = std::min(darkest, qRed(image.pixel(x, ink + 6)));
            return darkest;
        };
        QTRY_VERIFY(darkestBelowInk(harness.grab()) < 0x80 - 6);
        // Far from the letters the page is untouched.
        QCOMPARE(qRed(harness.grab().pixel(box.left(), box.top() - 40)), 0x80);
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(HomeTitleTest)
#include "tst_home_title.moc"
