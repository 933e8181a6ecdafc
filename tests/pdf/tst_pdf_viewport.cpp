// The page view's arithmetic: where the pages go, what part of the document a scroll and zoom
// show, how far the view may scroll, and which page is the one on screen.
#include "pdf/PdfViewport.h"
#include "TestMain.h"

#include <QTest>
#include <limits>

namespace {

// Three A4-like pages, 600 x 800 points, 10 apart: they sit at y 10-810, 820-1620, 1630-2430 in a
// document 620 x 2440.
PdfViewport threePages(QSizeF view, double zoom, QPointF scroll, QSizeF last = QSizeF(600, 800))
{
    PdfViewport viewport;
    viewport.placePages({QSizeF(600, 800), QSizeF(600, 800), last}, 10);
    viewport.viewSize = view;
    viewport.zoom = zoom;
    viewport.scroll = scroll;
    return viewport;
}

} // namespace

Q_DECLARE_METATYPE(PdfViewport)

class PdfViewportTest : public QObject {
    Q_OBJECT
private slots:
    void placesPages_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QList<QRectF>>("rects");
        QTest::addColumn<QSizeF>("document");
        QTest::newRow("one page, no gap") << QList<QSizeF>{{100, 50}} << 0.0 << QList<QRectF>{{0, 0, 100, 50}}
                                          << QSizeF(100, 50);
        // The narrower page is centred across the wider one.
        QTest::newRow("a narrow page under a wide one")
            << QList<QSizeF>{{600, 800}, {400, 300}} << 10.0
            << QList<QRectF>{{10, 10, 600, 800}, {110, 820, 400, 300}} << QSizeF(620, 1130);
        QTest::newRow("a landscape page between portraits")
            << QList<QSizeF>{{200, 300}, {300, 200}, {200, 300}} << 5.0
            << QList<QRectF>{{55, 5, 200, 300}, {5, 310, 300, 200}, {55, 515, 200, 300}} << QSizeF(310, 820);
    }
    void placesPages()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(double, gap);
        QFETCH(QList<QRectF>, rects);
        QFETCH(QSizeF, document);
        PdfViewport viewport;
        viewport.pageRects = {QRectF(1, 2, 3, 4)};  // an earlier layout goes
        viewport.placePages(sizes, gap);
        QCOMPARE(viewport.pageRects, rects);
        QCOMPARE(viewport.documentSize, document);
    }

    void visibleRect_data()
    {
        QTest::addColumn<QPointF>("scroll");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRectF>("visible");
        QTest::newRow("at the origin, 1:1") << QPointF(0, 0) << 1.0 << QRectF(0, 0, 400, 300);
        QTest::newRow("scrolled, zoomed in") << QPointF(100, 200) << 2.0 << QRectF(50, 100, 200, 150);
        QTest::newRow("centred, zoomed out") << QPointF(-40, -30) << 0.5 << QRectF(-80, -60, 800, 600);
    }
    void visibleRect()
    {
        QFETCH(QPointF, scroll);
        QFETCH(double, zoom);
        QFETCH(QRectF, visible);
        PdfViewport viewport;
        viewport.viewSize = QSizeF(400, 300);
        viewport.zoom = zoom;
        viewport.scroll = scroll;
        QCOMPARE(viewport.visibleRect(), visible);
    }

    // The document is 620 x 2440 points.
    void clampsTheScroll_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("asked");
        QTest::addColumn<QPointF>("scroll");
        QTest::newRow("inside") << QSizeF(310, 400) << 1.0 << QPointF(100, 500) << QPointF(100, 500);
        QTest::newRow("before the start") << QSizeF(310, 400) << 1.0 << QPointF(-5, -1) << QPointF(0, 0);
        QTest::newRow("past the end") << QSizeF(310, 400) << 1.0 << QPointF(5000, 5000) << QPointF(310, 2040);
        QTest::newRow("zoomed in, past the right") << QSizeF(620, 400) << 2.0 << QPointF(700, 100) << QPointF(620, 100);
        // Exactly the view's width: nothing to scroll across.
        QTest::newRow("as wide as the view") << QSizeF(620, 400) << 1.0 << QPointF(50, 100) << QPointF(0, 100);
        // Narrower than the view: centred across, (1000 - 620) / 2 to its left.
        QTest::newRow("narrower than the view") << QSizeF(1000, 400) << 1.0 << QPointF(50, 100) << QPointF(-190, 100);
        // At 0.25 the document is 155 x 610: centred both ways.
        QTest::newRow("smaller than the view") << QSizeF(1000, 1000) << 0.25 << QPointF(50, 100) << QPointF(-422.5, -195);
    }
    void clampsTheScroll()
    {
        QFETCH(QSizeF, view);
        QFETCH(double, zoom);
        QFETCH(QPointF, asked);
        QFETCH(QPointF, scroll);
        QCOMPARE(threePages(view, 1.0, {}).clampedScroll(asked, zoom), scroll);
    }

    void clampsTheZoom_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("zoom");
        QTest::newRow("within") << 2.0 << 2.0;
        QTest::newRow("at the top") << 4.0 << 4.0;
        QTest::newRow("above") << 8.0 << 4.0;
        QTest::newRow("below") << 0.1 << 0.5;
        QTest::newRow("not a number: the current one") << std::numeric_limits<double>::quiet_NaN() << 1.5;
        QTest::newRow("infinite: the current one") << std::numeric_limits<double>::infinity() << 1.5;
    }
    void clampsTheZoom()
    {
        QFETCH(double, asked);
        QFETCH(double, zoom);
        QCOMPARE(threePages({400, 300}, 1.5, {}).clampedZoom(asked, 0.5, 4.0), zoom);
    }

    // The zoom at which the 620-point width fills the view.
    void fitsTheWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("zoom");
        QTest::newRow("half") << 310.0 << 0.5;
        QTest::newRow("double") << 1240.0 << 2.0;
        QTest::newRow("past the largest zoom") << 6200.0 << 4.0;
        QTest::newRow("under the smallest zoom") << 62.0 << 0.25;
    }
    void fitsTheWidth()
    {
        QFETCH(double, width);
        QFETCH(double, zoom);
        QCOMPARE(threePages({width, 300}, 1.0, {}).fitZoom(0.25, 4.0), zoom);
    }

    void centresAndZoomsAbout()
    {
        PdfViewport viewport = threePages({400, 300}, 1.0, {100, 200});
        // (310, 565) at 2 is (620, 1130) in view pixels, minus half the view.
        QCOMPARE(viewport.scrollCentring({310, 565}, 2.0), QPointF(420, 980));
        // The document point under (50, 50) is (150, 250); at 2 it is at (300, 500), so the
        // scroll that keeps it under the same view point is (250, 450).
        QCOMPARE(viewport.scrollZoomingAbout({50, 50}, 2.0), QPointF(250, 450));
        viewport.zoom = 2.0;
        viewport.scroll = {250, 450};
        QCOMPARE(viewport.visibleRect().topLeft() + QPointF(50, 50) / 2.0, QPointF(150, 250));
    }

    // A view 620 x 400 over the three pages at 1:1 unless said otherwise.
    void pageOnScreen_data()
    {
        QTest::addColumn<PdfViewport>("viewport");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<int>("current");
        QTest::newRow("the top") << threePages({620, 400}, 1.0, {0, 0}) << QList<int>{0} << 0;
        // 600-1000: 210 points of the first page, 180 of the second.
        QTest::newRow("more of the first") << threePages({620, 400}, 1.0, {0, 600}) << QList<int>{0, 1} << 0;
        // 700-1100: 110 of the first, 280 of the second.
        QTest::newRow("more of the second") << threePages({620, 400}, 1.0, {0, 700}) << QList<int>{0, 1} << 1;
        // 615-1015: 195 of each: the upper one.
        QTest::newRow("as much of each") << threePages({620, 400}, 1.0, {0, 615}) << QList<int>{0, 1} << 0;
        // At 0.25 the view shows 0-1600: the third page starts at 1630.
        QTest::newRow("zoomed out") << threePages({620, 400}, 0.25, {0, 0}) << QList<int>{0, 1} << 0;
        // At 10 the view shows 811-816, in the gap after the first page: the next one.
        QTest::newRow("between pages") << threePages({620, 50}, 10.0, {0, 8110}) << QList<int>{} << 1;
        // A short last page (1630-1730, document 1740 high): at the end it is the current one
        // though the second page fills more of the view (1340-1620).
        QTest::newRow("at the end") << threePages({620, 400}, 1.0, {0, 1340}, {600, 100}) << QList<int>{1, 2} << 2;
        QTest::newRow("within half a pixel of the end")
            << threePages({620, 400}, 1.0, {0, 1339.6}, {600, 100}) << QList<int>{1, 2} << 2;
        QTest::newRow("a pixel before the end")
            << threePages({620, 400}, 1.0, {0, 1339}, {600, 100}) << QList<int>{1, 2} << 1;
        QTest::newRow("no pages") << PdfViewport{{}, {}, {620, 400}, 1.0, {}} << QList<int>{} << -1;
    }
    void pageOnScreen()
    {
        QFETCH(PdfViewport, viewport);
        QFETCH(QList<int>, visible);
        QFETCH(int, current);
        QCOMPARE(viewport.visiblePages(), visible);
        QCOMPARE(viewport.mostShownPage(), current);
    }

    void showsAPage()
    {
        // 700-1100: the first two pages.
        const PdfViewport viewport = threePages({620, 400}, 1.0, {0, 700});
        QVERIFY(viewport.shows(0));
        QVERIFY(viewport.shows(1));
        QVERIFY(!viewport.shows(2));
        QVERIFY(!viewport.shows(-1));
        QVERIFY(!viewport.shows(3));
    }
};

SKYVANE_TEST_MAIN(PdfViewportTest)
#include "tst_pdf_viewport.moc"
