// Answer images with their corners cut round.
#include "TestMain.h"
#include "ui/RoundedImageProvider.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

// Calls a RoundedImageProvider directly, with no QML engine, and checks the size, the alpha of
// chosen pixels and the ids it turns down. The size and id tests are data driven: Qt Test runs the
// slot ending in _data first, then the test once for each row.
class RoundedImageTest : public QObject {
    Q_OBJECT

private slots:
    void size_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        const QSize full = QImage(u":/assets/back.jpg"_s).size();
        // The missing side follows the image's proportions in whole numbers: a 1920 by 1080 image
        // asked for at width 200 gives 1080 * 200 / 1920 = 112, the half dropped.
        QTest::newRow("width only") << QSize(200, 0) << QSize(200, full.height() * 200 / full.width());
        QTest::newRow("height only") << QSize(0, 100) << QSize(full.width() * 100 / full.height(), 100);
        QTest::newRow("nothing asked") << QSize() << full;
    }

    void size()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        RoundedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(u"qrc:/assets/back.jpg?radius=12"_s, &size, requested);
        QCOMPARE(image.size(), expected);
        QCOMPARE(size, expected);
    }

    void cornersAreCutAndTheRestKept()
    {
        RoundedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(u"qrc:/assets/back.jpg?radius=20"_s, &size, QSize(200, 0));
        QVERIFY(!image.isNull());
        const int w = image.width() - 1;
        const int h = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        // With a radius of 20, points 30 pixels along an edge from a corner lie past the curve, so
        // they must stay opaque.
        for (const QPoint inside : {QPoint(w / 2, h / 2), QPoint(30, 0), QPoint(0, 30), QPoint(w - 30, h)})
            QCOMPARE(qAlpha(image.pixel(inside)), 255);

        // Without a radius the same corner is opaque, so the transparency above comes from the
        // rounding.
        const QImage square = provider.requestImage(u"qrc:/assets/back.jpg"_s, &size, QSize(200, 0));
        QCOMPARE(qAlpha(square.pixel(0, 0)), 255);
    }

    void onlyTheProgramsImages_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("file") << u"file:///etc/passwd?radius=4"_s;
        QTest::newRow("web") << u"https://example.com/a.png?radius=4"_s;
        QTest::newRow("missing asset") << u"qrc:/assets/none.png?radius=4"_s;
    }

    void onlyTheProgramsImages()
    {
        QFETCH(QString, id);
        RoundedImageProvider provider;
        // Starts non-empty, so the last check passes only if the provider resets it.
        QSize size(1, 1);
        QVERIFY(provider.requestImage(id, &size, QSize(100, 0)).isNull());
        QVERIFY(size.isEmpty());
    }
};

SKYVANE_TEST_MAIN_WITH(QGuiApplication, RoundedImageTest)
#include "tst_rounded_image.moc"
