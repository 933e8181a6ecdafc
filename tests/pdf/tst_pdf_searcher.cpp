// The text searcher: matching, the search over a served document, navigation, abandoning, and
// the highlights it paints.
#include "HttpFixtureServer.h"
#include "pdf/PdfDocumentLoader.h"
#include "pdf/PdfPageView.h"
#include "pdf/PdfTextSearcher.h"
#include "pdf/PdfViewerController.h"
#include "pdf/PdfViewerParams.h"
#include "PdfFixture.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QMutex>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QQuickItem>
#include <QSignalSpy>
#include <QWaitCondition>
#include <atomic>

using namespace Qt::StringLiterals;

using Pairs = QList<std::pair<int, int>>;

namespace {

// Pixels of `area` within a few steps of `colour`.
int pixelsLike(const QImage& image, const QRectF& area, const QColor& colour)
{
    int count = 0;
    // toAlignedRect() rounds outward to whole pixels, and the intersection with the image keeps
    // pixelColor() in bounds. An area wholly off the image becomes an empty rectangle, so the
    // loops do not run and the count is 0.
    const QRect r = area.toAlignedRect() & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A channel may be off by up to 13 of 255, and all three must agree. That absorbs the
            // rounding in overWhite() while still leaving out dark text drawn over a highlight.
            if (qAbs(c.red() - colour.red()) < 14 && qAbs(c.green() - colour.green()) < 14 && qAbs(c.blue() - colour.blue()) < 14)
                ++count;
        }
    return count;
}

// A translucent colour over white.
QColor overWhite(const QColor& c)
{
    // The share of white is 1 - a: a red of 0 at alpha 0.5 gives 255 * 0.5 = 127.5, cut to 127.
    // The result is opaque, so it can be compared with the pixels of a grabbed image.
    const double a = c.alphaF();
    return QColor(int(255 * (1 - a) + c.red() * a), int(255 * (1 - a) + c.green() * a), int(255 * (1 - a) + c.blue() * a));
}

// Where QtPdf places the `occurrence`-th (0-based) occurrence of `word` on `page`, in any case.
QRectF placeOf(QPdfDocument& pdf, int page, const QString& word, int occurrence)
{
    // The index found in the lowered text is then used on the page's own text, so this holds only
    // for text that keeps its length when lowered, as the ASCII fixtures here do.
    const QString text = pdf.getAllText(page).text().toLower();
    qsizetype at = -1;
    // Each pass starts one character after the previous hit, so occurrence 0 takes one pass and
    // occurrence 1 takes two. Starting at -1 makes the first pass search from index 0.
    for (int k = 0; k <= occurrence; ++k)
        at = text.indexOf(word.toLower(), at + 1);
    // No hit gives an empty rectangle, which covers() refuses.
    return at < 0 ? QRectF() : pdf.getSelectionAtIndex(page, int(at), int(word.size())).boundingRectangle();
}

// The highlight of `match` lies over the word QtPdf finds at `place`.
bool covers(const PdfTextMatch& match, const QRectF& place)
{
    const QRectF shared = match.bounds.intersected(place);
    const auto area = [](const QRectF& r) { return r.width() * r.height(); };
    // Two bounds: the highlight takes in at least 80% of the word, and at least half of the
    // highlight lies on it. For a word of 400 square points, 320 must be shared, and a highlight
    // that covers it whole may measure up to 800. An empty place has area 0 and would pass the
    // first comparison, so it is ruled out beforehand.
    return !place.isEmpty() && area(shared) >= 0.8 * area(place) && area(shared) >= 0.5 * area(match.bounds);
}

// Poppler's pages, counted as they are read; pages from `holdFrom` on wait for release().
struct CountingSource : PdfTextSource {
    // Mutable because readers reach the source through a const pointer, and atomic because they
    // count from worker threads while the test reads the number.
    mutable std::atomic<int> reads{0};
    mutable std::atomic<int> readers{0};  // alive
    // A zero-based page index; INT_MAX holds nothing back. It is a plain int, so it has to be set
    // before the search starts and its workers read it.
    int holdFrom = INT_MAX;
    mutable QMutex mutex;
    mutable QWaitCondition opened;
    // Guarded by `mutex`. It is never set back to false, so after release() a later search in the
    // same test runs without waiting.
    mutable bool released = false;

    void release() const
    {
        // The flag changes under the mutex, so a reader that has just seen it false is already
        // waiting when the wake-up comes and cannot miss it. Several workers may be held at once,
        // hence wakeAll().
        const QMutexLocker lock(&mutex);
        released = true;
        opened.wakeAll();
    }

    struct Reader : PdfTextReader {
        // Not owned: the source has to outlive its readers. The test keeps a share of it until the
        // end of cleanup().
        const CountingSource* source;
        std::unique_ptr<PdfTextReader> poppler;
        // Counted here and in the destructor, so `readers` is back at 0 only when every reader
        // handed out has been destroyed. The reset test uses that to know that the workers are
        // done.
        Reader(const CountingSource* s, std::unique_ptr<PdfTextReader> p) : source(s), poppler(std::move(p)) { ++source->readers; }
        ~Reader() override { --source->readers; }
        PdfPageText read(int page) override
        {
            if (page >= source->holdFrom) {
                QMutexLocker lock(&source->mutex);
                // A wait can end without the flag being set, so the flag is tested again each
                // time. wait() gives up the mutex while it sleeps, which lets release() take it.
                while (!source->released)
                    source->opened.wait(&source->mutex);
            }
            // Counted after the hold, so a page held back does not show in `reads` until it is let
            // through.
            ++source->reads;
            return poppler->read(page);
        }
    };
    std::unique_ptr<PdfTextReader> open(const QByteArray& bytes) const override
    {
        std::unique_ptr<PdfTextReader> poppler = PdfTextSource::poppler()->open(bytes);
        // If Poppler cannot open the bytes, the null is passed on and no reader is counted.
        return poppler ? std::make_unique<Reader>(this, std::move(poppler)) : nullptr;
    }
};

} // namespace

// The tests drive one searcher through its start, reset and next/previous calls and watch its two
// signals: `changed` whenever something is published, and `finished` once, at the end of a search
// that was not abandoned. Apart from findAll(), which needs no document, each begins with open().
class PdfSearcherTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<HttpFixtureServer> server;
    // These two are plain pointers into the harness's content. They dangle once that is gone, so
    // cleanup() clears them after the harness.
    QQuickItem* root = nullptr;
    PdfTextSearcher* searcher = nullptr;
    // Shared with the searcher; the test keeps its own share to read the counts and to release
    // held workers.
    std::shared_ptr<CountingSource> source;  // the searcher's: poppler's pages, counted

    PdfViewerController* controller()
    {
        // Looked up afresh at each call and not checked for null, so it can be used only after
        // open() has loaded the content.
        return qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->controller();
    }
    // The document served and shown, a searcher on its controller painting its matches.
    void open(const QByteArray& pdf)
    {
        // The route has to be there before the content is set, because the viewer is given the
        // address as it is created.
        server->addRoute("GET", u"/doc.pdf"_s, HttpFixtureServer::Response().withBody(pdf));
        root = harness->setContent("import QtQuick\nimport Skyvane\nimport Skyvane.Pdf\nAdPdfViewer { params: PdfViewerParams {} }\n",
                                   {{u"sourceUri"_s, server->url(u"/doc.pdf"_s)}});
        // The QTRY macros leave the function with a plain return when they fail. That is why
        // open() returns void and hands its results over in the members.
        QTRY_VERIFY(controller()->isReady());
        searcher = new PdfTextSearcher(controller(), root);
        source = std::make_shared<CountingSource>();
        // Set before any search starts, so `reads` counts every page read for this document.
        searcher->setTextSource(source);
        // Without this the searcher would still find matches, but the view would not ask it for
        // marks and nothing would be highlighted.
        qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->params()->setPagePainters({searcher});
    }
    // Four pages; "runway" in several cases on pages 1, 2 (twice) and 4.
    static QByteArray runways()
    {
        // By zero-based page, "runway" is on 0, 1, 1 and 3, and "to" once each on 1, 2 and 3. The
        // tests below compare against exactly these lists, so a change of wording here changes
        // their expected values.
        return PdfFixture::build({{u"Runway heading 270"_s, u"wind calm"_s},
                                  {u"RUNWAY lights on"_s, u"taxi to the runway holding point"_s},
                                  {u"nothing to see here"_s},
                                  {u"Cleared to land, RunWay 09"_s}});
    }
    QList<int> matchPages() const
    {
        // One zero-based entry for each match, in the searcher's order. A page with two matches
        // appears twice, so one comparison checks number, pages and order together.
        QList<int> pages;
        for (const PdfTextMatch& m : searcher->matches())
            pages << m.pageIndex;
        return pages;
    }

private slots:
    void init()
    {
        // Run before each test and each data row, so no document, kept text or read count carries
        // over.
        harness = std::make_unique<QmlHarness>();
        server = std::make_unique<HttpFixtureServer>();
    }

    void cleanup()
    {
        // Null for the findAll() rows, which never call open().
        if (source)
            source->release();  // a failed check leaves no worker waiting
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        // The content goes first, while the server it fetched from and the text source it reads
        // through are still there.
        harness.reset();
        server.reset();
        root = nullptr;
        searcher = nullptr;
        source.reset();
    }

    // The expected pairs are start and length, counted in the text as given. In the İ row the
    // lowered text would have "stanbul" one place later, at 3, but the original has it at 2; the
    // second one stays at 11 and not 12.
    void findAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Pairs>("expected");
        QTest::newRow("every case") << u"Runway RUNWAY runway rUnWaY"_s << u"runway"_s
                                    << Pairs{{0, 6}, {7, 6}, {14, 6}, {21, 6}};
        QTest::newRow("pattern in capitals") << u"the runway"_s << u"RUNWAY"_s << Pairs{{4, 6}};
        // After the hit at 0 the search goes on at 2, where it finds the next; the single letter
        // left at 4 is too short. With overlaps there would be four hits.
        QTest::newRow("no overlaps") << u"aaaaa"_s << u"aa"_s << Pairs{{0, 2}, {2, 2}};
        // Case is ignored but accents are not: "Ecole" at 14 is no match.
        QTest::newRow("accented capitals") << u"ÉCOLE, école, Ecole"_s << u"école"_s << Pairs{{0, 5}, {7, 5}};
        QTest::newRow("greek") << u"ΑΕΡΟΔΡΌΜΙΟ αεροδρόμιο"_s << u"αεροδρόμιο"_s << Pairs{{0, 10}, {11, 10}};
        // Lower case of İ is two code units; positions still refer to the original text.
        QTest::newRow("longer when lowered") << u"xİSTANBUL istanbul"_s << u"stanbul"_s << Pairs{{2, 7}, {11, 7}};
        QTest::newRow("absent") << u"runway"_s << u"taxiway"_s << Pairs{};
        // An empty pattern could be said to match at every position; it gives no match at all.
        QTest::newRow("empty pattern") << u"runway"_s << QString() << Pairs{};
    }
    void findAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(Pairs, expected);
        QCOMPARE(PdfTextSearcher::findAll(text, pattern), expected);
    }

    void findsEveryMatchPageAfterPage()
    {
        open(runways());
        QList<int> counts;
        connect(searcher, &PdfTextSearcher::changed, this, [&] { counts << searcher->matchCount(); });
        // Spies and connections are set up before the search starts, so no early notification is
        // missed.
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        // Starting a search leaves no match current, and finishing it does not select one either;
        // that waits for goToNextMatch() or goToPrevMatch().
        QCOMPARE(searcher->currentIndex(), -1);
        QVERIFY(finished.wait());
        QCOMPARE(matchPages(), (QList<int>{0, 1, 1, 3}));
        // Published as it went: 1 after page 1, 3 after page 2, 3 after page 3, 4 at the end.
        QVERIFY(std::is_sorted(counts.cbegin(), counts.cend()));
        QVERIFY(counts.contains(1) && counts.contains(3));
        QCOMPARE(counts.last(), 4);
        QCOMPARE(searcher->currentIndex(), -1);

        // Each match is its word in the page's text, and covers it on the page.
        QPdfDocument& pdf = controller()->document()->document();
        // The words are spelt as on the page, to check that start and length point into the
        // original text and not a lowered copy. placeOf() ignores case, so "runway" on page 2 is
        // occurrence 1, after "RUNWAY".
        const QStringList words{u"Runway"_s, u"RUNWAY"_s, u"runway"_s, u"RunWay"_s};
        const QList<int> occurrences{0, 0, 1, 0};
        for (int i = 0; i < 4; ++i) {
            const PdfTextMatch& m = searcher->locatedMatch(i);
            QCOMPARE(searcher->pageText(m.pageIndex)->text().mid(m.start, m.length), words.at(i));
            QVERIFY(!m.rects.isEmpty());
            // Match bounds are in points from the page's own top left corner, so they have to fit
            // in a rectangle of the page's size placed at 0, 0.
            QVERIFY(QRectF(QPointF(0, 0), pdf.pagePointSize(m.pageIndex)).contains(m.bounds));
            QVERIFY(covers(m, placeOf(pdf, m.pageIndex, words.at(i), occurrences.at(i))));
        }
        // On page 2 the first line comes first.
        QVERIFY(searcher->matches().at(1).bounds.top() < searcher->matches().at(2).bounds.top());
    }

    // Matches are highlighted on the pages drawn, including pages that come on screen later.
    void pagesReachedLaterAreHighlighted()
    {
        open(runways());
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        QTRY_VERIFY(!searcher->marks(0).isEmpty());  // on screen
        QVERIFY(searcher->marks(3).isEmpty());       // not yet drawn
        // goToPage() counts pages from 1 and marks() from 0, so this is the page asked for as
        // marks(3).
        controller()->goToPage(4);
        QTRY_VERIFY(!searcher->marks(3).isEmpty());
        QCOMPARE(searcher->marks(3).first().color, PdfTextSearcher::kMatchColor);
    }

    void nextAndPreviousWrapAround()
    {
        open(runways());
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        // The index moves at once but the view follows with an animation, so page number and
        // visible area are checked only after it has come to rest.
        auto settle = [&] { QTRY_VERIFY(!qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->isAnimating()); };

        // From no current match the first step gives 0; the fifth goes past the last match, 3, and
        // starts again at 0.
        const QList<int> expected{0, 1, 2, 3, 0};
        for (int index : expected) {
            searcher->goToNextMatch();
            QCOMPARE(searcher->currentIndex(), index);
            settle();
            const PdfTextMatch& m = searcher->matches().at(index);
            QCOMPARE(controller()->pageNumber(), m.pageIndex + 1);
            // The match is placed relative to its page and visibleRect() relative to the whole
            // document, so the page's corner is added before the two are compared.
            QVERIFY(controller()->visibleRect().contains(m.bounds.translated(controller()->pageRect(m.pageIndex + 1).topLeft())));
        }
        searcher->goToPrevMatch();  // from the first: the last
        QCOMPARE(searcher->currentIndex(), 3);
        searcher->goToPrevMatch();
        QCOMPARE(searcher->currentIndex(), 2);
        settle();
        QCOMPARE(controller()->pageNumber(), 2);

        // A fresh search has no current match; Previous then takes the last.
        searcher->startTextSearch(u"to"_s);
        // wait() returns on the next signal after the call, so the finish of the first search does
        // not satisfy it.
        QVERIFY(finished.wait());
        QCOMPARE(searcher->currentIndex(), -1);
        searcher->goToPrevMatch();
        QCOMPARE(searcher->currentIndex(), searcher->matchCount() - 1);
    }

    // Abandoned from the searcher's own notification, three pages in: the first search
    // publishes nothing more.
    void aNewSearchAbandonsTheRunningOne()
    {
        QList<QStringList> extra;
        // Only the last page has "omega", so the second search has to go through all 60 pages to
        // find its single match.
        for (int i = 0; i < 60; ++i)
            extra << QStringList{i == 59 ? u"alpha omega"_s : u"alpha"_s};
        open(PdfFixture::numbered(60, extra));
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        bool restarted = false;
        QList<QString> published;  // pattern and count at each notification after the restart
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            if (restarted) {
                // The pattern comes back in lower case although "OMEGA" was asked for. A late
                // result of the first search would show here as another pattern or another count.
                published << searcher->pattern() + u':' + QString::number(searcher->matchCount());
            } else if (searcher->matchCount() == 3) {
                // Set before the new search starts: a notification sent from inside
                // startTextSearch() comes back into this lambda and must be recorded, not start a
                // third search.
                restarted = true;
                searcher->startTextSearch(u"OMEGA"_s);
            }
        });
        searcher->startTextSearch(u"alpha"_s);
        QVERIFY(finished.wait(10000));
        QVERIFY(restarted);
        QCOMPARE(finished.size(), 1);  // the first search never finished
        QCOMPARE(matchPages(), QList<int>{59});
        QVERIFY(std::all_of(published.cbegin(), published.cend(),
                            [](const QString& p) { return p == u"omega:0"_s || p == u"omega:1"_s; }));
    }

    void aResetAbandonsTheRunningOne()
    {
        QList<QStringList> extra;
        for (int i = 0; i < 60; ++i)
            extra << QStringList{u"alpha"_s};
        open(PdfFixture::numbered(60, extra));
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        // At -1 the reset has not happened yet; from 0 on it counts. One variable thus serves as
        // both flag and counter.
        int after = -1;  // notifications after the reset
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            if (after >= 0)
                ++after;
            else if (searcher->matchCount() == 2) {
                // The reset runs before `after` becomes 0, so a notification that it sends itself
                // is not counted as a late one.
                searcher->resetTextSearch();
                after = 0;
            }
        });
        searcher->startTextSearch(u"alpha"_s);
        QTRY_VERIFY(after >= 0);
        // Nothing is expected to arrive, so there is no signal to wait for; the pause gives
        // leftover results time to show up.
        QTest::qWait(300);
        QCOMPARE(after, 0);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(searcher->matchCount(), 0);
        QVERIFY(!searcher->isSearching());
        QVERIFY(searcher->marks(0).isEmpty());
    }

    void theSamePatternDoesNotRestart()
    {
        open(runways());
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        // Two steps, from -1 to 0 to 1, put the searcher in a state that a restart would visibly
        // lose, since a fresh search begins at -1.
        searcher->goToNextMatch();
        searcher->goToNextMatch();
        // Created after the navigation, so it sees only what the second startTextSearch() sends.
        QSignalSpy changed(searcher, &PdfTextSearcher::changed);
        searcher->startTextSearch(u"RUNWAY"_s);
        QTest::qWait(100);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(searcher->currentIndex(), 1);
        QCOMPARE(searcher->matchCount(), 4);
    }

    void anotherDocumentDropsTheMatches()
    {
        open(runways());
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        server->addRoute("GET", u"/other.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(2)));
        root->setProperty("sourceUri", server->url(u"/other.pdf"_s));
        QTRY_COMPARE(searcher->matchCount(), 0);
        QTRY_COMPARE(controller()->pageCount(), 2);
        // The pattern goes with the matches. Were it kept, the same word asked for in the new
        // document would count as the search already done.
        QVERIFY(searcher->pattern().isEmpty());
    }

    // The pages are read once: later searches in the same document answer from the text kept,
    // page after page as before.
    void laterSearchesReadNothingAgain()
    {
        open(runways());
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        QCOMPARE(source->reads.load(), 4);

        int notifications = 0;
        connect(searcher, &PdfTextSearcher::changed, this, [&] { ++notifications; });
        searcher->startTextSearch(u"to"_s);
        // Even with every page's text at hand, the search is not over when startTextSearch()
        // returns. Results come through the event loop, so the wait() that follows still has a
        // signal to catch.
        QVERIFY(searcher->isSearching());
        QVERIFY(finished.wait());
        QCOMPARE(matchPages(), (QList<int>{1, 2, 3}));
        QVERIFY(notifications > 4);  // one after each page at least
        searcher->resetTextSearch();
        searcher->startTextSearch(u"RunWay"_s);
        QVERIFY(finished.wait());
        QCOMPARE(matchPages(), (QList<int>{0, 1, 1, 3}));
        QCOMPARE(source->reads.load(), 4);
        QCOMPARE(finished.size(), 3);
    }

    // Reset while pages are being read: the workers stop, nothing more is published, and the
    // next search reads only the pages not yet kept.
    void aResetStopsTheReadingAndKeepsWhatWasRead()
    {
        QList<QStringList> extra;
        for (int i = 0; i < 20; ++i)
            extra << QStringList{u"alpha"_s};
        open(PdfFixture::numbered(20, extra));
        // Pages 0 and 1 are read at once and every other read blocks. This makes "in the middle of
        // reading" a state the test can hold for as long as it needs.
        source->holdFrom = 2;
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"alpha"_s);
        QTRY_COMPARE(searcher->matchCount(), 2);
        QTRY_VERIFY(source->readers > 0);

        // The order matters: reset while workers are blocked, then watch, then let them go.
        // Whatever they deliver now belongs to an abandoned search and would show up in the spies.
        searcher->resetTextSearch();
        QSignalSpy changed(searcher, &PdfTextSearcher::changed);
        source->release();
        QTRY_COMPARE(source->readers.load(), 0);
        // With the workers gone, this delivers what they may have queued for this thread, so the
        // checks below are not made too early.
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(searcher->matchCount(), 0);
        QVERIFY(!searcher->isSearching());
        const int readBefore = source->reads;
        // Fewer than 20 reads shows that the released workers stopped and did not go on through
        // the rest of the document.
        QVERIFY2(readBefore < 20, qPrintable(QString::number(readBefore)));

        searcher->startTextSearch(u"alpha"_s);
        QVERIFY(finished.wait());
        QCOMPARE(searcher->matchCount(), 20);
        // Only pages 0 and 1 were kept, so 18 are read again, among them the held pages whose
        // reading ended after the reset. If 6 reads were counted before, the total is 24.
        QCOMPARE(source->reads.load(), readBefore + 18);
    }

    // Another document, or the same address served again, is read afresh: the text kept for
    // the one before goes with it.
    void anotherDocumentDropsTheKeptText()
    {
        open(runways());
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        QVERIFY(searcher->pageText(0));

        server->addRoute("GET", u"/other.pdf"_s, HttpFixtureServer::Response().withBody(PdfFixture::numbered(3)));
        root->setProperty("sourceUri", server->url(u"/other.pdf"_s));
        QTRY_VERIFY(!searcher->pageText(0));
        server->addRoute("GET", u"/doc.pdf"_s,
                         HttpFixtureServer::Response().withBody(PdfFixture::build({{u"taxiway"_s}, {u"runway 27"_s}})));
        root->setProperty("sourceUri", server->url(u"/doc.pdf"_s));
        // The document before this one had 3 pages, so a count of 2 means that the new one has
        // arrived and can be searched.
        QTRY_COMPARE(controller()->pageCount(), 2);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        QCOMPARE(matchPages(), QList<int>{1});
        // Four reads for the first document and two for the new one. The document in between was
        // never searched and adds none.
        QCOMPARE(source->reads.load(), 4 + 2);
    }

    void highlightsAreYellowTheCurrentOneOrange()
    {
        open(PdfFixture::build({{u"runway one"_s, u"runway two"_s}}));
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QVERIFY(finished.wait());
        QCOMPARE(searcher->matchCount(), 2);
        searcher->goToNextMatch();
        QTRY_VERIFY(!qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->isAnimating());

        const QList<PdfPageMark> marks = searcher->marks(0);
        QVERIFY(!marks.isEmpty());
        for (const PdfPageMark& mark : marks) {
            // A mark does not say which match it belongs to, so its place decides: a centre above
            // the top of the second match belongs to the first, which is the current one.
            const bool first = mark.rect.center().y() < searcher->locatedMatch(1).bounds.top();
            QCOMPARE(mark.color, first ? PdfTextSearcher::kCurrentMatchColor : PdfTextSearcher::kMatchColor);
        }
        QVERIFY(searcher->marks(1).isEmpty());

        // And they are on screen, over the words.
        QVERIFY(harness->waitForFrame());
        QTest::qWait(200);
        const QImage shot = harness->grab();
        const double z = controller()->currentZoom();
        const QPointF origin = controller()->pageRect(1).topLeft() - controller()->visibleRect().topLeft();
        // From points on the page to pixels in the view. With the page's corner at 10, 20 from the
        // view's, zoom 2 and a match at 80, 70, the result is 180, 180, and the size doubles.
        auto onScreen = [&](const QRectF& r) { return QRectF((origin + r.topLeft()) * z, r.size() * z); };
        const QRectF current = onScreen(searcher->matches().at(0).bounds);
        const QRectF other = onScreen(searcher->matches().at(1).bounds);
        const QColor orange = overWhite(PdfTextSearcher::kCurrentMatchColor);
        const QColor yellow = overWhite(PdfTextSearcher::kMatchColor);
        QVERIFY(pixelsLike(shot, current, orange) > 100);
        // The other colour has to be missing altogether, which also shows that no match is painted
        // in both colours, one over the other.
        QCOMPARE(pixelsLike(shot, current, yellow), 0);
        QVERIFY(pixelsLike(shot, other, yellow) > 100);
        QCOMPARE(pixelsLike(shot, other, orange), 0);
    }

    // Pages are read on several threads; the matches still come page after page, each
    // notification showing the matches of the pages before, in order.
    void matchesComeInPageOrder()
    {
        QList<QStringList> extra;
        QList<int> expected;
        for (int i = 0; i < 90; ++i) {
            // Every seventh page, from index 3 on, has no match, and the others have one to three:
            // pages 0 to 6 give 1, 2, 3, 0, 2, 3, 1. The uneven numbers make a page published out
            // of turn change the list.
            const int times = i % 7 == 3 ? 0 : i % 3 + 1;
            extra << QStringList(times, u"vector alpha"_s);
            for (int k = 0; k < times; ++k)
                expected << i;
        }
        open(PdfFixture::numbered(90, extra));
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        int notifications = 0;
        bool inOrder = true;
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            ++notifications;
            // At each notification the matches so far have to be exactly the beginning of the
            // expected list. One failure is remembered, because the matches may look right again
            // later.
            inOrder = inOrder && matchPages() == expected.mid(0, searcher->matchCount());
        });
        searcher->startTextSearch(u"ALPHA"_s);
        QVERIFY(searcher->isSearching());
        QVERIFY(finished.wait(20000));
        QVERIFY(inOrder);
        QCOMPARE(matchPages(), expected);
        QVERIFY(notifications > 90);  // one after each page at least
        QVERIFY(!searcher->isSearching());
        // Each match is the word, at its place in its page's text and on the page.
        QPdfDocument& pdf = controller()->document()->document();
        for (int i = 0; i < searcher->matchCount(); i += 17) {
            const PdfTextMatch& m = searcher->locatedMatch(i);
            QCOMPARE(searcher->pageText(m.pageIndex)->text().mid(m.start, m.length), u"alpha"_s);
            // The number of earlier matches on the same page is this match's place among them.
            // Match 34 is on page 20, whose matches begin at 33, so the count is 1: the second on
            // that page.
            const int occurrence = int(std::count(expected.cbegin(), expected.cbegin() + i, m.pageIndex));
            QVERIFY(covers(m, placeOf(pdf, m.pageIndex, u"alpha"_s, occurrence)));
        }
    }

    // A searcher that goes while its workers read stops them and goes without waiting for the rest.
    void aSearcherGoneMidwayStopsItsSearch()
    {
        QList<QStringList> extra;
        for (int i = 0; i < 200; ++i)
            extra << QStringList{u"alpha"_s};
        open(PdfFixture::numbered(200, extra));
        // Becomes null when the searcher is destroyed, which a plain pointer would not show.
        QPointer<PdfTextSearcher> alive(searcher);
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            // The searcher is in the middle of sending its own signal here, so it is deleted
            // later, from the event loop, and not on the spot.
            if (searcher->matchCount() == 5)
                searcher->deleteLater();
        });
        searcher->startTextSearch(u"alpha"_s);
        QTRY_VERIFY(alive.isNull());
        // Cleared at once, since the object is gone and the member would dangle.
        searcher = nullptr;
        // The view still draws.
        controller()->goToPage(150, 0);
        // The view still had the deleted searcher set as its page painter, so going to a page not
        // shown before checks that it copes with one that is gone.
        QTRY_COMPARE(controller()->pageNumber(), 150);
    }
};

SKYVANE_TEST_MAIN(PdfSearcherTest)
#include "tst_pdf_searcher.moc"
