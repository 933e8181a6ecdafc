// The page frame: background, padding, title bar and its window operations; the blur.
#include "core/AppServices.h"
#include "FakeWindowManager.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/BlurredImageProvider.h"
#include "ui/ImageBlur.h"
#include "ui/ThemeService.h"

#include <QQuickItem>
#include <QStyleHints>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Variance of the brightness along the middle row, about the centre column.
double rowVariance(const QImage& image)
{
    // The result is the second moment of the row about its centre column, with each pixel weighted
    // by its red value. Red alone is enough because the strips measured here are grey. Five
    // columns of 255 at offsets -2 to 2 give 255 * (4 + 1 + 0 + 1 + 4) = 2550 over a sum of 1275,
    // so 2.
    const int y = image.height() / 2;
    const int cx = image.width() / 2;
    // Only the row's profile matters: the column is uniform from top to bottom.
    double sum = 0, weighted = 0;
    for (int x = 0; x < image.width(); ++x) {
        const double v = qRed(image.pixel(x, y));
        sum += v;
        weighted += v * (x - cx) * (x - cx);
    }
    // The row must hold some light, because its sum is the divisor.
    return weighted / sum;
}

} // namespace

// Each test gets a new store, theme service and harness from init, while the directory and the
// fake window manager last for the whole run. That is why init resets the fake's record by hand.
class PageFrameTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    // Declared after the store it was given a pointer to, so it is destroyed before it.
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    FakeWindowManager wm;

    // Returns the first item, parents before children, whose "kind" property matches, or null when
    // there is none. Items without that property yield an empty string and are passed over.
    QQuickItem* button(QQuickItem* root, const QString& kind)
    {
        QQuickItem* found = nullptr;
        // A std::function rather than a plain lambda, because the walk calls itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
            if (!found && i->property("kind").toString() == kind)
                found = i;
            for (QQuickItem* c : i->childItems())
                walk(c);
        };
        walk(root);
        return found;
    }

private slots:
    void init()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        // The theme and the window manager are in place before the harness exists, so QML loaded
        // by a test finds this test's services from the start.
        AppServices::instance()->provide(theme.get());
        wm.calls.clear();
        wm.maximized = false;
        WindowManager::setInstance(&wm);
        harness = std::make_unique<QmlHarness>();
    }

    // Runs after every test, so a QML warning fails any test in this class without the test
    // checking for it.
    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        // Unset only once the harness is gone, so its items never outlive the window manager they
        // act on.
        WindowManager::setInstance(nullptr);
    }

    void contentSitsInsidePaddingBelowTheBar_data()
    {
        QTest::addColumn<QByteArray>("padding");
        QTest::addColumn<QRectF>("expected");
        // The view is 1280 by 720 and the title bar takes the top 40. With padding 16 the content
        // starts at y = 40 + 16 = 56 and loses 40 + 2 * 16 = 72 in height, leaving 1248 by 648.
        QTest::newRow("16") << QByteArray("padding: 16") << QRectF(16, 56, 1280 - 32, 720 - 72);
        QTest::newRow("none") << QByteArray("padding: 0") << QRectF(0, 40, 1280, 680);
        QTest::newRow("24") << QByteArray("padding: 24") << QRectF(24, 64, 1280 - 48, 720 - 88);
    }
    void contentSitsInsidePaddingBelowTheBar()
    {
        QFETCH(QByteArray, padding);
        QFETCH(QRectF, expected);
        QQuickItem* root = harness->setContent("import QtQuick\nimport Skyvane\nBackgroundContainer { " + padding
                                               + "\n Item { objectName: \"content\"; anchors.fill: parent } }\n");
        QVERIFY(harness->waitForFrame());
        QQuickItem* content = findItem(root, u"content"_s);
        QVERIFY(content);
        QCOMPARE(QRectF(content->mapToScene(QPointF(0, 0)), content->size()), expected);
    }

    void backgroundFollowsTheThemeService()
    {
        QQuickItem* root = harness->setContent("import QtQuick\nimport Skyvane\nBackgroundContainer {}\n");
        QTRY_COMPARE(root->property("background").toString(), u"assets/background_desktop.jpg"_s);
        const QString chosen = u"assets/desktop backgrounds options/Night cockpit.jpg"_s;
        theme->setBackground(chosen);
        // Compared at once, unlike the first value: the property must change within the
        // setBackground call.
        QCOMPARE(root->property("background").toString(), chosen);
        QVERIFY(harness->waitForFrame());
        // The frame is drawn from the chosen image: its pixels change.
        const QImage before = harness->grab();
        theme->setBackground(u"assets/desktop backgrounds options/Dawn runway.jpg"_s);
        QTRY_VERIFY(harness->grab() != before);
    }

    void titleBarButtonsActOnTheWindow()
    {
        // setContent returns the outer Item, so the bar is its first child.
        QQuickItem* root = harness->setContent("import QtQuick\nimport Skyvane\nItem { AppWindowBar { width: 1280 } }\n")->childItems().first();
        QVERIFY(harness->waitForFrame());
        QCOMPARE(root->height(), 40.0);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(button(root, u"minimize"_s)));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(button(root, u"maximize"_s)));
        // The same button is clicked again, and its kind is still "maximize". The second click
        // must restore the window, which shows that the action depends on the window's current
        // state.
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(button(root, u"maximize"_s)));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(button(root, u"close"_s)));
        QCOMPARE(wm.calls, (QStringList{u"minimize"_s, u"maximize"_s, u"unmaximize"_s, u"close"_s}));
    }

    void barDragsAndToggles()
    {
        harness->setContent("import QtQuick\nimport Skyvane\nItem { AppWindowBar { width: 1280 } }\n");
        QVERIFY(harness->waitForFrame());
        // Double click on the logo and on empty space toggles maximised.
        QTest::mouseDClick(&harness->view, Qt::LeftButton, {}, QPoint(640, 20));
        // Waits out the double-click interval so that the next presses are not counted together
        // with the previous ones.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseDClick(&harness->view, Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(wm.calls, (QStringList{u"maximize"_s, u"unmaximize"_s}));
        wm.calls.clear();
        QTest::mousePress(&harness->view, Qt::LeftButton, {}, QPoint(300, 20));
        // Twelve moves of 5 px carry the pointer 60 px from the press. Only one startDragging is
        // expected, so the drag is handed over once and not on every move.
        for (int x = 305; x <= 360; x += 5)
            QTest::mouseMove(&harness->view, QPoint(x, 22));
        QTest::mouseRelease(&harness->view, Qt::LeftButton, {}, QPoint(360, 22));
        QCOMPARE(wm.calls, QStringList{u"startDragging"_s});
    }

    void lightPageColours()
    {
        QQuickItem* root = harness->setContent(
            "import QtQuick\nimport Skyvane\nItem { AppWindowBar { width: 1280\n"
            " buttonColors: LightPageButtonColors {}\n closeButtonColors: LightPageCloseColors {} } }\n");
        QVERIFY(harness->waitForFrame());
        // Alpha 0xDE is 222 of 255, black at about 87 %.
        QCOMPARE(button(root, u"minimize"_s)->property("iconColor").value<QColor>(), QColor(0, 0, 0, 0xDE));
        QQuickItem* close = button(root, u"close"_s);
        QCOMPARE(close->property("iconColor").value<QColor>(), QColor(0, 0, 0, 0xDE));
        QTest::mouseMove(&harness->view, centreOf(close));
        // Polled, since the hover colour need not be there as soon as the pointer arrives.
        QTRY_COMPARE(close->property("iconColor").value<QColor>(), QColor(Qt::white));
    }

    void blurSpreadsLikeAGaussian_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::newRow("2.5") << 2.5;
        QTest::newRow("5") << 5.0;
        QTest::newRow("12") << 12.0;
    }
    void blurSpreadsLikeAGaussian()
    {
        QFETCH(double, sigma);
        // A lit column five pixels wide: variance 2 across it; the blur adds sigma squared.
        QImage strip(241, 101, QImage::Format_ARGB32_Premultiplied);
        // The strip is 241 wide, so its centre column is 120, the one the lit band is built
        // around. That leaves about ten sigmas on either side even at sigma 12, and no visible
        // tail is cut off.
        strip.fill(Qt::black);
        for (int y = 0; y < strip.height(); ++y)
            for (int dx = -2; dx <= 2; ++dx)
                strip.setPixel(120 + dx, y, qRgb(255, 255, 255));
        const QImage out = gaussianBlur(strip, sigma);
        // Variances add when a profile is blurred. Sigma 5 gives 2 + 25 = 27, and the 15 %
        // tolerance accepts roughly 23 to 31.
        const double expected = 2.0 + sigma * sigma;
        QVERIFY2(std::abs(rowVariance(out) - expected) < 0.15 * expected,
                 qPrintable(QString::number(rowVariance(out))));
    }

    void blurKeepsAFlatImageFlat()
    {
        QImage flat(64, 40, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qRgb(90, 120, 200));
        const QImage out = gaussianBlur(flat, 5);
        // Two opposite corners are compared as well as the inside: a blur that mixed in empty
        // pixels from beyond the edge would change them first.
        QCOMPARE(out.pixel(0, 0), flat.pixel(0, 0));
        QCOMPARE(out.pixel(63, 39), flat.pixel(63, 39));
        QCOMPARE(out.pixel(30, 20), flat.pixel(30, 20));
    }

    void providerCoversTheRequestedSize()
    {
        BlurredImageProvider provider;
        QSize size;
        const QImage out = provider.requestImage(u"assets/background_desktop.jpg?sigma=5"_s, &size, QSize(1000, 1000));
        // The picture comes at half the requested size in each direction, and the size argument
        // must report that picture's size.
        QCOMPARE(out.size(), QSize(500, 500));
        QCOMPARE(size, out.size());
        // The id arrives percent-encoded, so the spaces in the path must be decoded before the
        // file is looked up.
        const QImage spaced = provider.requestImage(u"assets/desktop%20backgrounds%20options/Dawn%20runway.jpg?sigma=5"_s,
                                                    &size, QSize(640, 360));
        QCOMPARE(spaced.size(), QSize(320, 180));
        // A file that does not exist gives a null image.
        QVERIFY(provider.requestImage(u"assets/none.jpg?sigma=5"_s, &size, QSize(10, 10)).isNull());
    }

    // The page's background comes covered by black at 30 %, in one opaque picture.
    void shadedPictureIsTheBlurUnderBlackAtThirtyPercent()
    {
        BlurredImageProvider provider;
        QSize size;
        const QImage plain = provider.requestImage(u"assets/background_desktop.jpg?sigma=5"_s, &size, QSize(400, 300));
        const QImage shaded =
            provider.requestImage(u"assets/background_desktop.jpg?sigma=5&shade=0.3"_s, &size, QSize(400, 300));
        QCOMPARE(shaded.size(), plain.size());
        QCOMPARE(size, shaded.size());
        QVERIFY(!shaded.hasAlphaChannel());
        int worst = 0;
        for (int y = 0; y < plain.height(); y += 7)
            for (int x = 0; x < plain.width(); x += 7) {
                const QRgb p = plain.pixel(x, y);
                const QRgb s = shaded.pixel(x, y);
                // The shifts pick red, green and blue. Black at 30 % leaves 0.7 of each, so 200
                // should become 140. The difference is cut to a whole number, so the limit of 1
                // accepts anything below 2 and leaves room for rounding.
                for (int shift : {16, 8, 0})
                    worst = std::max(worst, int(std::abs(0.7 * ((p >> shift) & 0xFF) - ((s >> shift) & 0xFF))));
            }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }
};

SKYVANE_TEST_MAIN(PageFrameTest)
#include "tst_page_frame.moc"
