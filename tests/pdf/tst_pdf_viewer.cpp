// The PDF view: fetching and opening, failures, document identity, zoom, scrolling, rendering.
#include "dossier/PdfService.h"
#include "HttpFixtureServer.h"
#include "pdf/PdfPageView.h"
#include "pdf/PdfViewerController.h"
#include "pdf/PdfViewerParams.h"
#include "PdfFixture.h"
#include "platform/Http.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// qGray() runs from 0 for black to 255 for white, and below 100 counts as ink. White paper and the
// view's grey surround, 0x9E or 158, are both above that. The area is cut to the image first, so
// parts outside it count as not dark.
int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// A port on this machine where nobody listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Without a port number the system picks a free one. It has to be read before close(), since a
    // server that no longer listens reports 0.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Each test loads a viewer through show(), or with content of its own, waits for the controller's
// status, then drives the controller or sends real input events and checks zoom, visible area and
// grabbed pixels. Page numbers on the controller start at 1; the index in pageRendered starts at
// 0.
class PdfViewerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<HttpFixtureServer> server;
    // The viewer that pages() and controller() look into. It belongs to the harness's content and
    // is cleared once that is gone.
    QQuickItem* root = nullptr;

    // `extra` is QML source placed inside the viewer's braces, and `properties` are values handed
    // to the root object. The viewer is also stored in `root`, so the helpers below work right
    // after this call.
    QQuickItem* show(const QVariantMap& properties, const QByteArray& extra = {})
    {
        root = harness->setContent("import QtQuick\nimport Skyvane\nimport Skyvane.Pdf\nAdPdfViewer {\n" + extra + "}\n", properties);
        return root;
    }
    // Tests with several viewers name the one they mean; without an argument it is `root`. The
    // result is not checked for null, so the content must be loaded first.
    PdfPageView* pages(QQuickItem* viewer = nullptr)
    {
        return qobject_cast<PdfPageView*>(findItem(viewer ? viewer : root, u"pdfPageView"_s));
    }
    PdfViewerController* controller() { return pages()->controller(); }
    // The view at zoom 1, one page in the middle of the view.
    void settle() { QTRY_VERIFY(!pages()->isAnimating()); }

private slots:
    void init()
    {
        harness = std::make_unique<QmlHarness>();
        server = std::make_unique<HttpFixtureServer>();
        QVERIFY(server->isListening());
    }

    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        // The server outlives the content that may still be fetching from it.
        server.reset();
        root = nullptr;
    }

    void fetchesAndShowsTheDocument()
    {
        server->addRoute("GET", u"/charts/gmme.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(3)));
        // A cookie the process holds for that host is not sent with the document's request.
        Http::manager().cookieJar()->setCookiesFromUrl({QNetworkCookie("session", "secret")}, server->url(u"/"_s));
        // Away from the window's corner, to see that it draws where it is.
        QQuickItem* frame = harness->setContent(
            "import QtQuick\nimport Skyvane\nItem {\n property alias uri: viewer.sourceUri\n"
            " AdPdfViewer { id: viewer; objectName: \"viewer\"; x: 40; y: 60; width: 1200; height: 640 } }\n",
            {{u"uri"_s, server->url(u"/charts/gmme.pdf"_s)}});
        // The content's root is only the frame here, so `root` is pointed at the viewer inside it
        // for controller() and pages().
        root = findItem(frame, u"viewer"_s);
        QVERIFY(root->isVisible());
        // The answer can arrive only through the event loop, which has not run since the address
        // was set, so the status is still Loading.
        QCOMPARE(controller()->status(), PdfViewerController::Status::Loading);
        // Created before the document is ready, so that the first page's rendering cannot slip by
        // unseen.
        QSignalSpy rendered(pages(), &PdfPageView::pageRendered);
        QTRY_VERIFY(controller()->isReady());
        QCOMPARE(controller()->pageCount(), 3);
        QCOMPARE(controller()->pageNumber(), 1);
        // The page width fills the view, page 1 at the top.
        const double docWidth = 595 + 2 * PdfViewerParams::kDefaultMargin;
        // 595 points is the width of the fixture's pages, and a margin is added on either side.
        // Were the margin 8, the zoom would be 1200 / 611, about 1.96.
        QVERIFY(qAbs(controller()->currentZoom() - 1200 / docWidth) < 1e-6);
        QCOMPARE(controller()->visibleRect().top(), 0.0);
        QTRY_VERIFY(rendered.contains(QVariantList{0}));
        // Fetched once, as it is: no credentials, no extra headers.
        QCOMPARE(server->requests().size(), 1);
        const auto request = server->requests().first();
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("Cookie"));
        // The text of page 1 is drawn: its first line, dark on white.
        QVERIFY(harness->waitForFrame());
        const QImage shot = harness->grab();
        const double z = controller()->currentZoom();
        const QPointF origin(40, 60);
        // View coordinates are points from the document's corner times the zoom, plus the viewer's
        // place in the window. The text starts near 80 points from the left; the rectangle covers
        // 60 by 20 points of it.
        const QRect firstLine((origin + QPointF(80 * z, (PdfViewerParams::kDefaultMargin + PdfFixture::lineTop(0)) * z)).toPoint(),
                              QSize(int(60 * z), int(20 * z)));
        QVERIFY(darkPixels(shot, firstLine) > 50);
        // From 20 to 60 points in both directions: past the view's margin, on the page, but before
        // its text. It has to be white paper, not the grey of the surround.
        const QRect blankMargin((origin + QPointF(20 * z, 20 * z)).toPoint(), QSize(int(40 * z), int(40 * z)));
        QCOMPARE(darkPixels(shot, blankMargin), 0);
        QCOMPARE(shot.pixelColor(blankMargin.center()), QColor(Qt::white));
        // Above the page: the margin, in the view's grey.
        QCOMPARE(shot.pixelColor((origin + QPointF(600, 3 * z)).toPoint()), QColor(0x9E, 0x9E, 0x9E));
    }

    void failuresShowTheirText_data()
    {
        // `path` names a route on the fixture server, except for "closed", which stands for a port
        // without a listener. `expected` only has to occur somewhere in the message.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error status") << u"/missing.pdf"_s << u"HTTP 404"_s;
        QTest::newRow("dropped mid-body") << u"/dropped.pdf"_s << u"The document server cannot be reached. Check the connection."_s;
        QTest::newRow("not a PDF") << u"/page.html"_s << u"not a valid PDF"_s;
        // The route declares 209715201 bytes, one more than 200 * 1024 * 1024. The bytes really
        // sent are few, so it is the declared length that goes past the cap.
        QTest::newRow("past 200 MB") << u"/huge.pdf"_s << u"larger than 200 MB"_s;
        // 150 MB is below the cap: that one fails only because the body is cut short.
        QTest::newRow("150 MB, cut short") << u"/large.pdf"_s << u"The document server cannot be reached. Check the connection."_s;
        QTest::newRow("nobody listening") << u"closed"_s << u"The document server cannot be reached. Check the connection."_s;
    }
    void failuresShowTheirText()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QByteArray pdf = PdfFixture::numbered(2);
        server->addRoute("GET", u"/missing.pdf"_s, HttpFixtureServer::Response().withStatus(404).withBody("no"));
        // Half the bytes are sent before the connection is dropped, so the fetch fails before
        // there is a whole document to open.
        server->addRoute("GET", u"/dropped.pdf"_s, HttpFixtureServer::Response().withBody(pdf).withDropAfter(pdf.size() / 2));
        // The fetch itself succeeds with this one. The failure comes afterwards, when the bytes
        // turn out not to be a PDF.
        server->addRoute("GET", u"/page.html"_s,
                         HttpFixtureServer::Response().withHeader("Content-Type", "text/html").withBody("<html>hello</html>"));
        // The rest of the body comes late, so the cap ends the fetch well before the server drops it.
        server->addRoute("GET", u"/huge.pdf"_s,
                         HttpFixtureServer::Response().withHeader("Content-Length", "209715201").withBody(pdf)
                             .withChunks(pdf.size() / 2, 3000).withDropAfter(pdf.size()));
        // It declares 157286400 bytes, which is 150 * 1024 * 1024, and drops the connection once
        // the small PDF is sent.
        server->addRoute("GET", u"/large.pdf"_s,
                         HttpFixtureServer::Response().withHeader("Content-Length", "157286400").withBody(pdf).withDropAfter(pdf.size()));
        // The port is taken and given back just before use, so a connection to it is refused.
        const QUrl url = path == u"closed"_s ? QUrl(u"http://127.0.0.1:%1/x.pdf"_s.arg(closedPort())) : server->url(path);

        show({{u"sourceUri"_s, url}});
        QTRY_COMPARE(controller()->status(), PdfViewerController::Status::Failed);
        QVERIFY2(controller()->errorMessage().contains(expected), qPrintable(controller()->errorMessage()));
        // A sentence: the server's address stays in the log.
        QVERIFY2(!controller()->errorMessage().contains(u"127.0.0.1"_s), qPrintable(controller()->errorMessage()));
        // A failed viewer has to look empty to its callers as well: no pages, and not ready.
        QCOMPARE(controller()->pageCount(), 0);
        QVERIFY(!controller()->isReady());
        // The view's own panel shows the text.
        QQuickItem* panel = findItem(root, u"pdfErrorPanel"_s);
        QVERIFY(panel && panel->isVisible());
        QVERIFY(findText(panel, controller()->errorMessage()));
    }

    void callerBannerReplacesThePanel()
    {
        server->addRoute("GET", u"/missing.pdf"_s, HttpFixtureServer::Response().withStatus(404));
        show({{u"sourceUri"_s, server->url(u"/missing.pdf"_s)}},
             "params: PdfViewerParams { errorBanner: Component { Text { text: \"own banner\" } } }\n");
        QTRY_COMPARE(controller()->status(), PdfViewerController::Status::Failed);
        QTRY_VERIFY(findText(root, u"own banner"_s));
        // The view's own panel still exists beside the caller's banner, so its visibility is
        // checked, not its absence.
        QVERIFY(!findItem(root, u"pdfErrorPanel"_s)->isVisible());
    }

    // Bytes are not compared: `sourceName` alone decides whether the document is a new one.
    // Whoever changes the bytes has to change the name too, or the old document stays.
    void bytesAreKnownByTheirName()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(3)}, {u"sourceName"_s, u"flight_plan.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        QCOMPARE(controller()->pageCount(), 3);
        QSignalSpy reloads(controller(), &PdfViewerController::documentChanged);

        // New bytes under the same name: the first document stays.
        root->setProperty("sourceBytes", PdfFixture::numbered(5));
        // A reload would come through the event loop, so it is given time before its absence is
        // checked.
        QTest::qWait(50);
        QCOMPARE(reloads.size(), 0);
        QCOMPARE(controller()->pageCount(), 3);

        // A new name: the new bytes are shown.
        root->setProperty("sourceName", u"nav_log.pdf?v=2"_s);
        // The five-page bytes were set earlier and held back. The change of name alone brings them
        // in.
        QTRY_COMPARE(controller()->pageCount(), 5);
        QCOMPARE(controller()->pageNumber(), 1);
    }

    void addressIsTheIdentity()
    {
        server->addRoute("GET", u"/a.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(2)));
        server->addRoute("GET", u"/b.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(4)));
        show({{u"sourceUri"_s, server->url(u"/a.pdf"_s)}});
        QTRY_COMPARE(controller()->pageCount(), 2);

        // The same address again, and bytes beside it: nothing is read again.
        root->setProperty("sourceUri", QUrl(server->url(u"/a.pdf"_s).toString()));
        // With an address set, bytes and name have no effect on what is shown, but the viewer
        // keeps them: these seven pages appear at the end, when the address is cleared.
        root->setProperty("sourceBytes", PdfFixture::numbered(7));
        root->setProperty("sourceName", u"other.pdf"_s);
        QTest::qWait(100);
        // The server's own count tells that nothing was fetched. An unchanged page count could
        // not, since reading the same document again would give 2 as well.
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(controller()->pageCount(), 2);

        root->setProperty("sourceUri", server->url(u"/b.pdf"_s));
        QTRY_COMPARE(controller()->pageCount(), 4);
        QCOMPARE(server->requests().size(), 2);

        // Without the address, the bytes are shown.
        root->setProperty("sourceUri", QUrl());
        // No bytes are set at this point, so the seven pages can only be those given while the
        // address still ruled.
        QTRY_COMPARE(controller()->pageCount(), 7);
    }

    void addressWinsOverBytes()
    {
        server->addRoute("GET", u"/a.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(2)));
        // All three are given together at creation, so the choice cannot depend on which of them
        // was set first.
        show({{u"sourceUri"_s, server->url(u"/a.pdf"_s)},
              {u"sourceBytes"_s, PdfFixture::numbered(6)},
              {u"sourceName"_s, u"x.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        QCOMPARE(controller()->pageCount(), 2);
    }

    void nothingGivenShowsNothing()
    {
        // The viewer sits in a frame because it hides itself when it has nothing to show. The
        // frame stays visible and the viewer can still be found in it by name.
        QQuickItem* item = harness->setContent(
            "import QtQuick\nimport Skyvane\nItem { Column { AdPdfViewer { objectName: \"v\" } } }\n");
        QQuickItem* viewer = findItem(item, u"v"_s);
        QVERIFY(viewer);
        QVERIFY(harness->waitForFrame());
        QVERIFY(!viewer->isVisible());
        // Size 0 as well as hidden, so it takes no room even where its size is added up.
        QCOMPARE(viewer->width(), 0.0);
        QCOMPARE(viewer->height(), 0.0);
        QCOMPARE(pages(viewer)->status(), PdfViewerController::Status::Empty);
        QCOMPARE(pages(viewer)->controller()->pageCount(), 0);
    }

    // No cache shared between views: each has the document it was given.
    void eachViewHasItsOwnDocument()
    {
        // Both viewers use the same name for different bytes. If documents were shared by name,
        // the second would show 2 pages and not 3.
        QQuickItem* item = harness->setContent(
            "import QtQuick\nimport Skyvane\nRow {\n property alias first: a.sourceBytes\n property alias second: b.sourceBytes\n"
            " AdPdfViewer { id: a; objectName: \"a\"; width: 400; height: 700; sourceName: \"same.pdf\" }\n"
            " AdPdfViewer { id: b; objectName: \"b\"; width: 400; height: 700; sourceName: \"same.pdf\" } }\n",
            {{u"first"_s, PdfFixture::numbered(2)}, {u"second"_s, PdfFixture::numbered(3)}});
        PdfPageView* a = pages(findItem(item, u"a"_s));
        PdfPageView* b = pages(findItem(item, u"b"_s));
        QTRY_VERIFY(a->controller()->isReady() && b->controller()->isReady());
        QCOMPARE(a->controller()->pageCount(), 2);
        QCOMPARE(b->controller()->pageCount(), 3);
    }

    void zoomStaysWithinLimits_data()
    {
        // `params` is QML source for the viewer's body and may be empty, which leaves the default
        // limits in force. The row with a limit of its own asks for 50 and has to stop at 3.
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("expected");
        QTest::newRow("far in") << QByteArray() << 1000.0 << PdfViewerParams::kDefaultMaxScale;
        QTest::newRow("far out") << QByteArray() << 0.0001 << PdfViewerParams::kDefaultMinScale;
        QTest::newRow("own upper bound") << QByteArray("params: PdfViewerParams { maxScale: 3 }\n") << 50.0 << 3.0;
        QTest::newRow("within") << QByteArray() << 2.5 << 2.5;
    }
    void zoomStaysWithinLimits()
    {
        QFETCH(QByteArray, params);
        QFETCH(double, asked);
        QFETCH(double, expected);
        show({{u"sourceBytes"_s, PdfFixture::numbered(4)}, {u"sourceName"_s, u"z.pdf"_s}}, params);
        QTRY_VERIFY(controller()->isReady());
        // A duration of 0 applies the zoom within the call, so it can be compared on the next line
        // without waiting.
        controller()->setZoom(controller()->visibleRect().center(), asked, 0);
        QCOMPARE(controller()->currentZoom(), expected);
        // The same request once more, now with a duration of 200, which goes through the
        // animation. It has to end at the same limit.
        controller()->setZoom(controller()->visibleRect().center(), asked, 200);
        settle();
        QCOMPARE(controller()->currentZoom(), expected);
    }

    void zoomIsAnimatedAboutAPoint()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(20)}, {u"sourceName"_s, u"z.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        // Page 8 of 20 is far from both ends of the document, so the view can be centred on this
        // point without being stopped at an edge.
        const QPointF point = controller()->pageRect(8).center();
        controller()->setZoom(point, 1.0, 0);
        QCOMPARE(controller()->currentZoom(), 1.0);
        QCOMPARE(controller()->visibleRect().center(), point);

        QSignalSpy changes(controller(), &PdfViewerController::changed);
        QList<double> seen;
        connect(controller(), &PdfViewerController::changed, this, [&] { seen << controller()->currentZoom(); });
        // Without a duration the change is animated: the call only starts it, and the zoom is
        // still 1.0 on return.
        controller()->setZoom(point, 2.0);
        QVERIFY(pages()->isAnimating());
        QCOMPARE(controller()->currentZoom(), 1.0);  // it moves over time
        settle();
        QCOMPARE(controller()->currentZoom(), 2.0);
        const QPointF center = controller()->visibleRect().center();
        // The point was in the middle at the start and has to be there at the end. The small
        // tolerance is for rounding in floating point.
        QVERIFY(qAbs(center.x() - point.x()) < 1e-6 && qAbs(center.y() - point.y()) < 1e-6);
        // Steps in between, each zoom larger than the one before.
        QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](double z) { return z > 1.0 && z < 2.0; }));
        // Equal neighbours pass as well, so a notification that leaves the zoom as it was does no
        // harm; a step backwards fails.
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
    }

    void ctrlWheelZoomsAboutThePointer()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(10)}, {u"sourceName"_s, u"z.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        // Wider than the view, so that nothing is held in the middle.
        controller()->setZoom(controller()->pageRect(4).center(), 3.0, 0);
        const QPointF pointer(300, 200);
        const QRectF before = controller()->visibleRect();
        // The spot in the document under the pointer: the view's corner plus the pointer's offset
        // divided by the zoom. At zoom 3, 300 pixels are 100 points.
        const QPointF under = before.topLeft() + pointer / controller()->currentZoom();
        // An angle of 120 is one notch of an ordinary wheel. With Ctrl held it multiplies the zoom
        // by 1.2, from 3.0 to 3.6.
        QWheelEvent wheel(pointer, harness->view.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers before it returns, so the result can be read right away.
        QGuiApplication::sendEvent(&harness->view, &wheel);
        QVERIFY(qAbs(controller()->currentZoom() - 3.6) < 1e-9);
        const QPointF after = controller()->visibleRect().topLeft() + pointer / controller()->currentZoom();
        // At zoom 3.6 the same 300 pixels are only about 83.3 points, so the view's left edge has
        // to move about 16.7 points to the right to keep the spot under the pointer.
        QVERIFY(qAbs(after.x() - under.x()) < 1e-6 && qAbs(after.y() - under.y()) < 1e-6);
    }

    void scrollingMovesThroughThePages()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(12)}, {u"sourceName"_s, u"s.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        QSignalSpy changes(controller(), &PdfViewerController::changed);
        const QPointF middle(640, 360);
        // Without Ctrl a notch scrolls, and a negative angle moves towards the end of the
        // document.
        for (int i = 0; i < 40; ++i) {
            QWheelEvent wheel(middle, harness->view.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(&harness->view, &wheel);
        }
        // One notification for each notch: steps are neither merged nor announced twice.
        QCOMPARE(changes.size(), 40);
        QVERIFY(controller()->visibleRect().top() > 0);
        QVERIFY(controller()->pageNumber() > 1);

        // Keys go to the item with the focus, so the pages need it before End and Home can work.
        pages()->forceActiveFocus();
        QTest::keyClick(&harness->view, Qt::Key_End);
        QCOMPARE(controller()->pageNumber(), 12);
        const QRectF end = controller()->visibleRect();
        // At the end the view's bottom lies exactly on the document's bottom, so no empty space is
        // shown beyond it.
        QVERIFY(qAbs(end.bottom() - pages()->documentSize().height()) < 1e-6);
        QTest::keyClick(&harness->view, Qt::Key_Home);
        QCOMPARE(controller()->pageNumber(), 1);
        QCOMPARE(controller()->visibleRect().top(), 0.0);

        // Dragging moves the pages with the pointer.
        QTest::mousePress(&harness->view, Qt::LeftButton, {}, QPoint(640, 600));
        // The pointer goes up from 600 to 400 in two moves. The distance counts from where the
        // button was pressed, so none of it may be lost at the start of the drag.
        QTest::mouseMove(&harness->view, QPoint(640, 500));
        QTest::mouseMove(&harness->view, QPoint(640, 400));
        QTest::mouseRelease(&harness->view, Qt::LeftButton, {}, QPoint(640, 400));
        // The visible area is in document points. Times the zoom it gives pixels, and from a top
        // of 0 the view has to have moved by the pointer's 200.
        QVERIFY(qAbs(controller()->visibleRect().top() * controller()->currentZoom() - 200) < 1e-6);
    }

    void goToPageMakesItCurrent()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(12)}, {u"sourceName"_s, u"s.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        // Animated, since no duration is given, so the page number is read only after settle().
        controller()->goToPage(7);
        settle();
        QCOMPARE(controller()->pageNumber(), 7);
        QVERIFY(controller()->visibleRect().contains(controller()->pageRect(7).topLeft()));
    }

    // Only what is on screen is rendered, even in a long document.
    void rendersOnlyVisiblePages()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(80)}, {u"sourceName"_s, u"long.pdf"_s}});
        QSignalSpy rendered(pages(), &PdfPageView::pageRendered);
        QTRY_VERIFY(controller()->isReady());
        QTRY_VERIFY(rendered.contains(QVariantList{0}));
        // Time for renderings that should not happen. Without it the check below could pass before
        // a stray page came in.
        QTest::qWait(300);
        std::set<int> pagesRendered;
        for (const QVariantList& args : rendered)
            pagesRendered.insert(args.at(0).toInt());
        QCOMPARE(pagesRendered, (std::set<int>{0}));  // the first page fills the view

        pages()->forceActiveFocus();
        QTest::keyClick(&harness->view, Qt::Key_End);
        QTRY_VERIFY(rendered.contains(QVariantList{79}));
        QTest::qWait(300);
        // Only the set is emptied, not the spy, so page 0 from the start is counted again.
        // Together with 79 that leaves room for one more page, such as a neighbour partly in view.
        pagesRendered.clear();
        for (const QVariantList& args : rendered)
            pagesRendered.insert(args.at(0).toInt());
        QVERIFY(pagesRendered.size() <= 3);
        // End jumps across the whole document, and the pages it passes over must not be rendered
        // on the way.
        QVERIFY(!pagesRendered.contains(40));
    }

    // At high zoom the page comes in tiles; they land where the page's text is.
    void tilesAtHighZoomShowTheText()
    {
        show({{u"sourceBytes"_s, PdfFixture::numbered(2)}, {u"sourceName"_s, u"t.pdf"_s}});
        QTRY_VERIFY(controller()->isReady());
        const QRectF page = controller()->pageRect(1);
        // The start of "Page 1" in the middle of the view, at zoom 6.
        const QPointF text = page.topLeft() + QPointF(90, PdfFixture::lineTop(0) + 10);
        // Created only after the document is ready and just before the zoom, so that it mainly
        // counts what the zoom sets off.
        QSignalSpy rendered(pages(), &PdfPageView::pageRendered);
        controller()->setZoom(text, 6.0, 0);
        QTRY_VERIFY(rendered.size() >= 2);  // the whole page, then the tiles on screen
        QTest::qWait(300);
        QVERIFY(harness->waitForFrame());
        const QImage shot = harness->grab();
        // A rectangle of 200 by 120 pixels around 640, 360, the middle of the view, where the zoom
        // has put the start of the text.
        QVERIFY(darkPixels(shot, QRect(540, 300, 200, 120)) > 1000);
        // Left of the text is the page's empty margin (x from 20 to 60 points).
        const double z = controller()->currentZoom();
        const double left = controller()->visibleRect().left();
        // The strip is found from the view's left edge. The text at 90 points lies at pixel 640,
        // so 20 points lies 70 * 6 = 420 pixels before it, at 220, and the strip is 240 wide.
        const QRect margin(QPointF((page.left() + 20 - left) * z, 300).toPoint(), QSize(int(40 * z), 100));
        // darkPixels() leaves out whatever is off the image, so a strip off the screen would count
        // 0 and prove nothing. This makes sure that it begins on screen.
        QVERIFY(margin.left() >= 0);
        QCOMPARE(darkPixels(shot, margin), 0);
    }

    // The first page shows before the other pages' sizes are read. When they come, the page in
    // view keeps its place under the view's top, and every page gets its own size.
    void laterPageSizesKeepThePageInViewInPlace()
    {
        // Six pages: page 1 and pages 3 to 5 in the default size, page 2 larger (A3) and page 6
        // smaller (A5). The large page comes before the one kept in view, so its true size pushes
        // everything after it down.
        const QByteArray pdf = PdfService::mergePdfsNow({PdfFixture::build({{u"one"_s}}),
                                                         PdfFixture::build({{u"two"_s}}, QPageSize(QPageSize::A3)),
                                                         PdfFixture::numbered(3),
                                                         PdfFixture::build({{u"six"_s}}, QPageSize(QPageSize::A5))});
        server->addRoute("GET", u"/mixed.pdf"_s, HttpFixtureServer::Response().withBody(pdf));
        // Hidden, nothing is drawn, and the sizes wait for the first page drawn.
        show({{u"sourceUri"_s, server->url(u"/mixed.pdf"_s)}, {u"visible"_s, false}});
        QTRY_VERIFY(controller()->isReady());
        QCOMPARE(controller()->pageCount(), 6);
        // Until the real sizes are read, every page is laid out with the size of the first.
        for (int page = 2; page <= 6; ++page)
            QCOMPARE(controller()->pageRect(page).size(), QSizeF(595, 842));

        controller()->goToPage(3, 0);
        QCOMPARE(controller()->pageNumber(), 3);
        // The distance from the top of page 3 to the top of the view, in points. This has to
        // survive the new layout, while the position in the document does not.
        const double below = controller()->visibleRect().top() - controller()->pageRect(3).top();
        // Showing the viewer lets the first page be drawn, and that in turn sets off the reading
        // of the other sizes.
        root->setVisible(true);
        // The last page is the one waited for, and its size differs from the assumed 595 by 842,
        // so the comparison cannot succeed before the sizes are in.
        QTRY_COMPARE(controller()->pageRect(6).size(), QSizeF(420, 595));

        const QSizeF a3 = controller()->pageRect(2).size();
        // A3 is allowed to be off by less than a point, while the default pages are compared with
        // whole numbers.
        QVERIFY2(qAbs(a3.width() - 842) < 1 && qAbs(a3.height() - 1191) < 1, qPrintable(u"%1x%2"_s.arg(a3.width()).arg(a3.height())));
        QCOMPARE(controller()->pageRect(4).size(), QSizeF(595, 842));
        QCOMPARE(controller()->pageNumber(), 3);
        // Page 2 grows from 842 to about 1191 points, so page 3 moves down by some 349 and the
        // view has to follow it. The tolerance is half a point.
        QVERIFY(qAbs(controller()->visibleRect().top() - controller()->pageRect(3).top() - below) < 0.5);
        // Laid out as if every size had been known from the start.
        const double gap = PdfViewerParams::kDefaultMargin;
        // Each page has to begin one margin below the end of the page before, with no gap or
        // overlap left from the assumed sizes.
        for (int page = 2; page <= 6; ++page)
            QVERIFY(qAbs(controller()->pageRect(page).top() - controller()->pageRect(page - 1).bottom() - gap) < 1e-6);
        // Page 2 is the widest, so it now decides the zoom that fits the width, with a margin on
        // each side as before.
        const double width = controller()->pageRect(2).width() + 2 * gap;
        QVERIFY(qAbs(controller()->currentZoom() - pages()->width() / width) < 1e-6);
    }
};

SKYVANE_TEST_MAIN(PdfViewerTest)
#include "tst_pdf_viewer.moc"
