// The program's own pictures, read at the size asked for, as the format their name gives.
#include "LoadedLibraries.h"
#include "TestMain.h"
#include "ui/AssetImageProvider.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The image-format plugins this process has loaded (their file names).
QStringList loadedImagePlugins()
{
    QStringList names;
    // Section -1 is what follows the last slash, so "/x/imageformats/libqjpeg.so" gives
    // "libqjpeg.so".
    for (const QString& path : loadedLibraries("/imageformats/"))
        names << path.section(u'/', -1);
    return names;
}

} // namespace

class AssetImageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing before it has read a picture.
    void aPngLoadsNoPluginAndAJpegOnlyItsOwn()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the loaded libraries from /proc");
#endif
        // Loaded plugins stay in the process and Qt Test runs slots in declared order, so slots
        // that read the JPEG, as size_data does, must stay below this one.
        QVERIFY2(loadedImagePlugins().isEmpty(), qPrintable(loadedImagePlugins().join(u", "_s)));
        AssetImageProvider provider;
        QSize size;
        // One PNG is asked for scaled and the other at its own size, so neither way may bring in a
        // plugin.
        QVERIFY(!provider.requestImage(u"assets/logo.png"_s, &size, QSize(0, 180)).isNull());
        QVERIFY(!provider.requestImage(u"assets/Logos/lodgo.png"_s, &size, QSize()).isNull());
        QVERIFY2(loadedImagePlugins().isEmpty(), qPrintable(loadedImagePlugins().join(u", "_s)));
        QVERIFY(!provider.requestImage(u"assets/back.jpg"_s, &size, QSize(200, 0)).isNull());
        const QStringList plugins = loadedImagePlugins();
        // A failed compare leaves the slot here, which keeps first() below off an empty list.
        QCOMPARE(plugins.size(), 1);
        QVERIFY2(plugins.first().startsWith(u"libqjpeg"_s), qPrintable(plugins.first()));
    }

    void size_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        const QSize logo = QImage(u":/assets/Logos/lodgo.png"_s).size();
        const QSize back = QImage(u":/assets/back.jpg"_s).size();
        // A zero side is left free and follows from the other; 180 by 180 holds because this logo
        // is square.
        QTest::newRow("height only") << u"assets/logo.png"_s << QSize(0, 180) << QSize(180, 180);
        // The division drops the fraction: a picture of 1600 by 900 would be expected at 200 by
        // 112.
        QTest::newRow("width only") << u"assets/back.jpg"_s << QSize(200, 0)
                                    << QSize(200, back.height() * 200 / back.width());
        // The width is the side that limits, which holds while this picture is at least as wide as
        // it is high; 400 by 300 would give 100 by 75.
        QTest::newRow("both: fitted inside") << u"assets/Logos/lodgo.png"_s << QSize(100, 100)
                                             << QSize(100, logo.height() * 100 / logo.width());
        QTest::newRow("nothing asked") << u"assets/Logos/lodgo.png"_s << QSize() << logo;
    }

    void size()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        AssetImageProvider provider;
        QSize full;
        const QImage image = provider.requestImage(id, &full, requested);
        QCOMPARE(image.size(), expected);
        // The size given back is the picture's own, as for a picture read from a file.
        QCOMPARE(full, QImage(u":/"_s + id).size());
    }

    // The same pixels as Qt's own reader gives for the file.
    void picturesAreReadAsTheyAre()
    {
        AssetImageProvider provider;
        QSize size;
        const QImage read = provider.requestImage(u"assets/Logos/lodgo.png"_s, &size, QSize());
        // QImage's equality covers size and format too, not the pixels alone.
        QCOMPARE(read, QImage(u":/assets/Logos/lodgo.png"_s));
    }

    void onlyTheProgramsPictures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("missing asset") << u"assets/none.png"_s;
        QTest::newRow("outside the assets") << u"qt/qml/Skyvane/core/SkyvaneApp.qml"_s;
        // Once resolved, this is a picture that does load under its plain id, so the refusal must
        // come from the path's form.
        QTest::newRow("parent") << u"assets/../assets/logo.png"_s;
        QTest::newRow("file") << u"/etc/passwd"_s;
    }

    void onlyTheProgramsPictures()
    {
        QFETCH(QString, id);
        AssetImageProvider provider;
        // Starts non-empty, since a default QSize already counts as empty and the last check would
        // pass even if the provider left it untouched.
        QSize size(1, 1);
        QVERIFY(provider.requestImage(id, &size, QSize(100, 0)).isNull());
        QVERIFY(size.isEmpty());
    }
};

SKYVANE_TEST_MAIN_WITH(QGuiApplication, AssetImageTest)
#include "tst_asset_image.moc"
