// The PDF viewer screen: loading and failure, the page badge, the zoom buttons, the search
// with its match controls, and leaving.
#include "core/AppServices.h"
#include "FakeTicks.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "pdf/PdfDocumentLoader.h"
#include "pdf/PdfPageView.h"
#include "pdf/PdfViewerScreenState.h"
#include "PdfFixture.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {
const QUrl kScreen = Pages::url(Page::PdfViewer);

// Compares each axis with an absolute tolerance, because repeated zoom steps leave rounding in the
// floating-point centre and an exact comparison would be too strict.
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}
} // namespace

// Each test starts from the fresh clock, harness and server that init() makes, then opens the
// screen. That sets screen and state, which nearly all the other helpers dereference, so opening
// has to come first. Tests act through real window events where they can and read the outcome from
// state, its controller or the items on show.
class PdfViewerScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<HttpFixtureServer> server;
    // The page badge's time passes when a test says so.
    std::unique_ptr<FakeClock> clock;
    // Both pointers are borrowed from the loaded page and die with it. They have to be set again
    // whenever another screen is opened.
    QQuickItem* screen = nullptr;
    PdfViewerScreenState* state = nullptr;

    void open(const QString& source, const QString& title = u"Annexe 14"_s)
    {
        screen = harness->load(kScreen, {{u"source"_s, source}, {u"title"_s, title}});
        QVERIFY(screen);
        state = screen->findChild<PdfViewerScreenState*>();
        QVERIFY(state);
    }
    // Returns once the controller is ready, so callers can use page rectangles and zoom straight
    // away. The route is registered first because opening the screen starts the request.
    void openServed(const QByteArray& pdf)
    {
        server->addRoute("GET", u"/doc.pdf"_s, HttpFixtureServer::Response().withBody(pdf));
        open(server->url(u"/doc.pdf"_s).toString());
        QTRY_VERIFY(state->controller()->isReady());
    }
    PdfPageView* pageView() { return qobject_cast<PdfPageView*>(findItem(screen, u"pdfPageView"_s)); }
    // Zoom buttons and match jumps move the view over time; reading the zoom, the centre or the
    // current page before the animation ends would give a value from somewhere along the way.
    void settle() { QTRY_VERIFY(!pageView()->isAnimating()); }
    void click(const QString& objectName)
    {
        QQuickItem* item = findItem(screen, objectName);
        QVERIFY2(item && item->isVisible(), qPrintable(objectName));
        // Where the window has drawn it: the bar lays out its buttons again before the next
        // frame (the match controls shown or hidden move the others), and until then the point
        // worked out for one button can lie on another.
        QVERIFY(harness->waitForFrame());
        // The click goes to the window at the item's centre, not to the item itself, so it takes
        // the same path through hit testing as a user's click.
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }
    QString counter() { return findItem(screen, u"matchCounter"_s)->property("text").toString(); }
    bool matchControlsShown() { return findItem(screen, u"nextMatchButton"_s)->isVisible(); }
    void wheelDown()
    {
        const QPointF at(640, 400);
        // The angle delta of -480 is four ordinary wheel notches of 120, towards the end of the
        // document. The pixel delta stays empty, as with a plain mouse wheel.
        QWheelEvent wheel(at, harness->view.mapToGlobal(at), QPoint(), QPoint(0, -480), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers synchronously, so a test can check the effect on state right after
        // the call.
        QGuiApplication::sendEvent(&harness->view, &wheel);
    }
    // The word on pages 1, 3 and 4, written three ways.
    static QByteArray runways()
    {
        // The empty second entry and the missing fifth leave pages 2 and 5 without the word, so
        // stepping through the matches has pages to skip.
        return PdfFixture::numbered(5, {{u"runway in use"_s}, {}, {u"RUNWAY closed"_s}, {u"the Runway is wet"_s}});
    }
    // Searches as a user would: turns search on if needed, empties the field, types and presses
    // Return. An empty text therefore submits an empty field.
    void search(const QString& text)
    {
        // The button is a toggle, so clicking it while search is already on would close the
        // search.
        if (!state->searchMode())
            click(u"searchToggle"_s);
        QQuickItem* field = findItem(screen, u"searchField"_s);
        // Key events go to whichever item has the focus, so typing before the field has it would
        // lose characters.
        QTRY_VERIFY(field->hasActiveFocus());
        field->setProperty("text", QString());
        // The character travels as the event's text, so no key code has to be worked out for it.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, &harness->view, Qt::Key_unknown, ch, Qt::NoModifier);
        QTest::keyClick(&harness->view, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // Made before the harness and destroyed after it, so the fake time covers the whole life
        // of the screen.
        clock = std::make_unique<FakeClock>();
        harness = std::make_unique<QmlHarness>();
        server = std::make_unique<HttpFixtureServer>();
    }

    void cleanup()
    {
        // Copied out because the list goes away with the harness. The check itself comes last,
        // since a failing QVERIFY returns at once and would skip the rest of the teardown.
        const QStringList warnings = harness->warnings;
        // The screen goes first, while the server and the clock it may still be using exist.
        harness.reset();
        server.reset();
        clock.reset();
        screen = nullptr;
        state = nullptr;
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void loadsThenShowsThePageBadge()
    {
        // The 300 ms delay holds the answer back long enough for the loading state to be observed.
        server->addRoute("GET", u"/doc.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(5)).withHeaderDelay(300));
        open(server->url(u"/doc.pdf"_s).toString(), u"Annexe 14 — Aérodromes"_s);
        QVERIFY(findText(screen, u"Annexe 14 — Aérodromes"_s));
        QVERIFY(findItem(screen, u"loadingIndicator"_s)->isVisible());
        QVERIFY(!findItem(screen, u"pageBadge"_s)->isVisible());

        QTRY_COMPARE(state->pageCount(), 5);
        QVERIFY(!findItem(screen, u"loadingIndicator"_s)->isVisible());
        QCOMPARE(state->currentPage(), 1);
        QVERIFY(state->badgeVisible());
        QTRY_VERIFY(findItem(screen, u"pageBadge"_s)->isVisible());
        QVERIFY(findText(screen, u"1 / 5"_s));

        // Checks both sides of the limit: one millisecond short the badge is still up, and the
        // next millisecond takes it down. The item is polled afterwards because it fades after the
        // state has changed.
        clock->advance(std::chrono::milliseconds(PdfViewerScreenState::kBadgeMs - 1));
        QVERIFY(state->badgeVisible());
        clock->advance(std::chrono::milliseconds(1));
        QVERIFY(!state->badgeVisible());
        QTRY_VERIFY(!findItem(screen, u"pageBadge"_s)->isVisible());  // faded out
    }

    void scrollingKeepsTheBadgeUp()
    {
        const std::chrono::milliseconds shown(PdfViewerScreenState::kBadgeMs);
        openServed(PdfFixture::numbered(30));
        // Lets the badge shown on loading run out, so that the first wheel turn has to bring it
        // back.
        clock->advance(shown);
        QVERIFY(!state->badgeVisible());
        // Eight quarters add up to two full badge times, so the badge can only last through the
        // loop if each wheel turn starts its time again.
        for (int i = 0; i < 8; ++i) {
            wheelDown();
            QVERIFY(state->badgeVisible());
            clock->advance(shown / 4);
            QVERIFY(state->badgeVisible());
        }
        QVERIFY(state->currentPage() > 1);
        QVERIFY(findText(screen, u"%1 / 30"_s.arg(state->currentPage())));
        // A quarter has already passed since the last wheel turn. This brings the total to exactly
        // one millisecond under the limit, however the division by four rounds.
        clock->advance(shown - shown / 4 - std::chrono::milliseconds(1));
        QVERIFY(state->badgeVisible());
        clock->advance(shown);
        QVERIFY(!state->badgeVisible());
    }

    // One step divides by 1.2, so 0.6 gives 0.5 and 1.2 gives 1. From 0.5 a step would give about
    // 0.417 and is refused, and 0.3 must stay as it is, not be raised to 0.5.
    void zoomOutStopsAtHalf_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5 does nothing") << 0.5 << 0.5;
        QTest::newRow("0.6 goes to 0.5") << 0.6 << 0.5;
        QTest::newRow("below 0.5 does nothing") << 0.3 << 0.3;
        QTest::newRow("1.2 goes to 1") << 1.2 << 1.0;
    }
    void zoomOutStopsAtHalf()
    {
        QFETCH(double, from);
        QFETCH(double, expected);
        openServed(PdfFixture::numbered(10));
        PdfViewerController* c = state->controller();
        // With 0 as the last argument the zoom applies at once, which the exact comparison on the
        // next line relies on.
        c->setZoom(c->pageRect(5).center(), from, 0);
        QCOMPARE(c->currentZoom(), from);
        click(u"zoomOutButton"_s);
        settle();
        QVERIFY2(qAbs(c->currentZoom() - expected) < 1e-9, qPrintable(QString::number(c->currentZoom())));
    }

    void threeZoomInsAboutTheSamePoint()
    {
        openServed(PdfFixture::numbered(10));
        PdfViewerController* c = state->controller();
        // A page in the middle of ten leaves document on both sides, so the view can stay centred
        // on this point.
        const QPointF point = c->pageRect(5).center();
        c->setZoom(point, 1.0, 0);
        for (int i = 0; i < 3; ++i) {
            click(u"zoomInButton"_s);
            settle();
            QVERIFY(near(c->visibleRect().center(), point));
        }
        // Three steps of 1.2: 1.2, 1.44, 1.728.
        QVERIFY(qAbs(c->currentZoom() - 1.728) < 1e-9);
    }

    // Pressing zoom in again and again stops at the view's upper bound.
    void zoomInIsBounded()
    {
        openServed(PdfFixture::numbered(3));
        PdfViewerController* c = state->controller();
        // Unbounded, 25 steps of 1.2 would multiply the zoom by about 95. Each step settles first
        // so that the next one starts from a finished zoom.
        for (int i = 0; i < 25; ++i) {
            state->zoomIn();
            settle();
        }
        QCOMPARE(c->currentZoom(), c->maxScale());
        QCOMPARE(c->maxScale(), PdfViewerParams::kDefaultMaxScale);
    }

    void buttonsBeforeTheLayoutDoNothing()
    {
        // The response never comes, so the document has no layout for the whole test.
        server->addRoute("GET", u"/slow.pdf"_s, HttpFixtureServer::Response().hanging());
        open(server->url(u"/slow.pdf"_s).toString());
        const double zoom = state->controller()->currentZoom();
        state->zoomIn();
        state->zoomOut();
        state->toggleSearch();
        state->startSearch(u"runway"_s);
        // Gives anything the calls might have started real time to show itself before the checks.
        QTest::qWait(100);
        QCOMPARE(state->controller()->currentZoom(), zoom);
        QCOMPARE(state->matchCount(), 0);
        QVERIFY(state->loading());
    }

    void searchInCapitalsFindsEveryCase()
    {
        openServed(runways());
        QVERIFY(!matchControlsShown());
        const QRectF before = state->controller()->visibleRect();
        const double zoom = state->controller()->currentZoom();
        search(u"RUNWAY"_s);
        QTRY_COMPARE(state->matchCount(), 3);
        QTRY_VERIFY(matchControlsShown());
        // The counter already reads 1 / 3 although no match is current yet, which is why the first
        // press of Next below leaves it unchanged.
        QCOMPARE(counter(), u"1 / 3"_s);
        // The view has not moved, then or a little later.
        QTest::qWait(300);
        QCOMPARE(state->controller()->visibleRect(), before);
        QCOMPARE(state->controller()->currentZoom(), zoom);

        // Next from no current match: the first, then on, and round.
        const QStringList shown{u"1 / 3"_s, u"2 / 3"_s, u"3 / 3"_s, u"1 / 3"_s};
        const QList<int> pages{1, 3, 4, 1};
        // The fourth press wraps from the last match to the first, and the Previous after the loop
        // wraps back again.
        for (int i = 0; i < 4; ++i) {
            click(u"nextMatchButton"_s);
            settle();
            QCOMPARE(counter(), shown.at(i));
            QCOMPARE(state->currentPage(), pages.at(i));
        }
        click(u"previousMatchButton"_s);
        settle();
        QCOMPARE(counter(), u"3 / 3"_s);
        // The searcher counts from 0, the counter on screen from 1.
        QCOMPARE(state->searcher()->currentIndex(), 2);
        QCOMPARE(state->currentPage(), 4);
    }

    void emptySubmitClears()
    {
        openServed(runways());
        search(u"runway"_s);
        QTRY_COMPARE(state->matchCount(), 3);
        search(QString());
        // Clearing takes effect within the submit itself, so this is checked without polling.
        QCOMPARE(state->matchCount(), 0);
        QCOMPARE(state->currentMatchPosition(), 0);
        QVERIFY(!matchControlsShown());
        QVERIFY(state->searcher()->marks(0).isEmpty());
    }

    void nothingFoundShowsNoControls()
    {
        openServed(runways());
        // The match count is 0 both before and after this search, so only the signal tells that it
        // has ended. The spy must be in place before the search starts.
        QSignalSpy finished(state->searcher(), &PdfTextSearcher::finished);
        search(u"taxiway"_s);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(state->matchCount(), 0);
        QVERIFY(!matchControlsShown());
    }

    void searchOffAndOnStartsEmpty()
    {
        openServed(runways());
        search(u"runway"_s);
        QTRY_COMPARE(state->matchCount(), 3);
        // Makes a match current, so that switching search off has more to drop than the list of
        // results.
        click(u"nextMatchButton"_s);
        click(u"searchToggle"_s);
        QVERIFY(!state->searchMode());
        QVERIFY(!findItem(screen, u"searchField"_s)->hasActiveFocus());
        QVERIFY(findText(screen, u"Annexe 14"_s));
        click(u"searchToggle"_s);
        QQuickItem* field = findItem(screen, u"searchField"_s);
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(state->matchCount(), 0);
        QVERIFY(!matchControlsShown());
        for (int page = 0; page < 5; ++page)
            QVERIFY(state->searcher()->marks(page).isEmpty());
    }

    void aFailureIsShownInTheScreen_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("error status") << false;
        QTest::newRow("unreachable") << true;
    }
    void aFailureIsShownInTheScreen()
    {
        QFETCH(bool, unreachable);
        QString url;
        if (unreachable) {
            // Listening without a port lets the system pick a free one. The probe closes at the
            // end of this block, so nothing answers on that port when the screen connects.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            url = u"http://127.0.0.1:%1/doc.pdf"_s.arg(probe.serverPort());
        } else {
            server->addRoute("GET", u"/doc.pdf"_s, HttpFixtureServer::Response().withStatus(404));
            url = server->url(u"/doc.pdf"_s).toString();
        }
        open(url);
        QTRY_VERIFY(state->failed());
        QVERIFY(!state->loading());
        QTRY_VERIFY(!findItem(screen, u"loadingIndicator"_s)->isVisible());
        QQuickItem* panel = findItem(screen, u"pdfErrorPanel"_s);
        QVERIFY(panel->isVisible());
        // Looked up inside the panel, so the same text elsewhere on the screen would not count.
        QVERIFY(findText(panel, state->controller()->errorMessage()));
        QVERIFY(findItem(screen, u"pdfRetryButton"_s)->isVisible());
        QVERIFY(!findItem(screen, u"pageBadge"_s)->isVisible());
    }

    void aServerThatNeverAnswersEndsTheWaitAndOffersToTryAgain()
    {
        // The first request hangs; the second is answered.
        int asked = 0;
        const QByteArray pdf = PdfFixture::numbered(3);
        server->addHandler("GET", u"/doc.pdf"_s, [&](const HttpFixtureServer::Request&) {
            return ++asked == 1 ? HttpFixtureServer::Response().hanging() : HttpFixtureServer::Response().withBody(pdf);
        });
        open(server->url(u"/doc.pdf"_s).toString());
        // The request must have arrived before the fake time moves, so that the silence being
        // measured is that of a server already asked.
        QVERIFY(server->waitForRequests(1));
        QVERIFY(harness->waitForFrame());
        using namespace std::chrono_literals;
        clock->advance(PdfDocumentLoader::kSilenceLimit - 1ms);
        // Lets anything already due run, so that still loading means the limit has not been
        // reached.
        QCoreApplication::processEvents();
        QVERIFY(state->loading());
        QVERIFY(findItem(screen, u"loadingIndicator"_s)->isVisible());

        clock->advance(1ms);
        QTRY_VERIFY(state->failed());
        QVERIFY(!state->loading());
        QTRY_VERIFY(!findItem(screen, u"loadingIndicator"_s)->isVisible());
        QVERIFY(findItem(screen, u"pdfErrorPanel"_s)->isVisible());
        QVERIFY(state->controller()->errorMessage().contains(u"could not be fetched"_s));
        QVERIFY(findText(screen, state->controller()->errorMessage()));

        click(u"pdfRetryButton"_s);
        QTRY_COMPARE(state->pageCount(), 3);
        // One request from opening and one from the button; a further automatic attempt would show
        // here.
        QCOMPARE(asked, 2);
        QVERIFY(!findItem(screen, u"pdfErrorPanel"_s)->isVisible());
    }

    void anEmptySourceSaysSo()
    {
        open(QString());
        QVERIFY(harness->waitForFrame());
        QVERIFY(findText(screen, u"No PDF source provided"_s));
        QVERIFY(!state->loading());
        QVERIFY(!findItem(screen, u"loadingIndicator"_s)->isVisible());
        QVERIFY(!findItem(screen, u"pdfViewer"_s)->isVisible());
    }

    // Goes through the navigator instead of open(), since leaving needs a page underneath to
    // return to. The screen is pushed twice with the same properties, so any difference the second
    // time would be left over from the first.
    void backPopsAndReopeningStartsAfresh()
    {
        // Declared before the theme, which takes a pointer to it, so it is destroyed after it.
        PreferenceStore prefs(QDir::tempPath() + u"/pdf-screen-prefs.json"_s);
        ThemeService theme(&prefs);
        AppServices::instance()->provide(&theme);
        auto* nav = harness->showNavigator();
        QVERIFY(nav);
        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"Home"_s}}, {.animated = false});
        server->addRoute("GET", u"/doc.pdf"_s, HttpFixtureServer::Response().withBody(runways()));
        const QVariantMap properties{{u"source"_s, server->url(u"/doc.pdf"_s).toString()}, {u"title"_s, u"Doc"_s}};

        nav->push(kScreen, properties, {.animated = false});
        // The helpers work on these two members, so they are set by hand here. The push is not
        // animated, and the new page can be fetched at once.
        screen = nav->top()->item();
        state = screen->findChild<PdfViewerScreenState*>();
        QTRY_VERIFY(state->controller()->isReady());
        search(u"runway"_s);
        QTRY_COMPARE(state->matchCount(), 3);
        click(u"nextMatchButton"_s);
        click(u"nextMatchButton"_s);
        settle();
        // The first press reaches the match on page 1, the second the one on page 3.
        QCOMPARE(state->currentPage(), 3);

        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, QPoint(26, 28));  // the back arrow
        // Once the page is popped, screen and state no longer refer to the page on show, so no
        // helper may be used until they are set again below.
        QTRY_COMPARE(nav->depth(), 1);

        nav->push(kScreen, properties, {.animated = false});
        screen = nav->top()->item();
        state = screen->findChild<PdfViewerScreenState*>();
        QTRY_VERIFY(state->controller()->isReady());
        QCOMPARE(state->currentPage(), 1);
        QVERIFY(!state->searchMode());
        QCOMPARE(state->matchCount(), 0);
        QCOMPARE(state->controller()->visibleRect().top(), 0.0);
        QTest::qWait(100);  // the old screen's timers end without effect
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
SKYVANE_TEST_MAIN(PdfViewerScreenTest)
#include "tst_pdf_viewer_screen.moc"
