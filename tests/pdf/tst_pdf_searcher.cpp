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

#include <QPdfDocument>
#include <QQuickItem>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

using Pairs = QList<std::pair<int, int>>;

namespace {

// Pixels of `area` within a few steps of `colour`.
int pixelsLike(const QImage& image, const QRectF& area, const QColor& colour)
{
    int count = 0;
    const QRect r = area.toAlignedRect() & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 14 && qAbs(c.green() - colour.green()) < 14 && qAbs(c.blue() - colour.blue()) < 14)
                ++count;
        }
    return count;
}

// A translucent colour over white.
QColor overWhite(const QColor& c)
{
    const double a = c.alphaF();
    return QColor(int(255 * (1 - a) + c.red() * a), int(255 * (1 - a) + c.green() * a), int(255 * (1 - a) + c.blue() * a));
}

} // namespace

class PdfSearcherTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<HttpFixtureServer> server;
    QQuickItem* root = nullptr;
    PdfTextSearcher* searcher = nullptr;

    PdfViewerController* controller()
    {
        return qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->controller();
    }
    // The document served and shown, a searcher on its controller painting its matches.
    void open(const QByteArray& pdf)
    {
        server->addRoute("GET", u"/doc.pdf"_s, HttpFixtureServer::Response().withBody(pdf));
        root = harness->setContent("import QtQuick\nimport Skyvane\nimport Skyvane.Pdf\nAdPdfViewer { params: PdfViewerParams {} }\n",
                                   {{u"sourceUri"_s, server->url(u"/doc.pdf"_s)}});
        QTRY_VERIFY(controller()->isReady());
        searcher = new PdfTextSearcher(controller(), root);
        qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->params()->setPagePainters({searcher});
    }
    // Four pages; "runway" in several cases on pages 1, 2 (twice) and 4.
    static QByteArray runways()
    {
        return PdfFixture::build({{u"Runway heading 270"_s, u"wind calm"_s},
                                  {u"RUNWAY lights on"_s, u"taxi to the runway holding point"_s},
                                  {u"nothing to see here"_s},
                                  {u"Cleared to land, RunWay 09"_s}});
    }
    QList<int> matchPages() const
    {
        QList<int> pages;
        for (const PdfTextMatch& m : searcher->matches())
            pages << m.pageIndex;
        return pages;
    }

private slots:
    void init()
    {
        harness = std::make_unique<QmlHarness>();
        server = std::make_unique<HttpFixtureServer>();
    }

    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        server.reset();
        root = nullptr;
        searcher = nullptr;
    }

    void findAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Pairs>("expected");
        QTest::newRow("every case") << u"Runway RUNWAY runway rUnWaY"_s << u"runway"_s
                                    << Pairs{{0, 6}, {7, 6}, {14, 6}, {21, 6}};
        QTest::newRow("pattern in capitals") << u"the runway"_s << u"RUNWAY"_s << Pairs{{4, 6}};
        QTest::newRow("no overlaps") << u"aaaaa"_s << u"aa"_s << Pairs{{0, 2}, {2, 2}};
        QTest::newRow("accented capitals") << u"ÉCOLE, école, Ecole"_s << u"école"_s << Pairs{{0, 5}, {7, 5}};
        QTest::newRow("greek") << u"ΑΕΡΟΔΡΌΜΙΟ αεροδρόμιο"_s << u"αεροδρόμιο"_s << Pairs{{0, 10}, {11, 10}};
        // Lower case of İ is two code units; positions still refer to the original text.
        QTest::newRow("longer when lowered") << u"xİSTANBUL istanbul"_s << u"stanbul"_s << Pairs{{2, 7}, {11, 7}};
        QTest::newRow("absent") << u"runway"_s << u"taxiway"_s << Pairs{};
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
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        searcher->startTextSearch(u"runway"_s);
        QCOMPARE(searcher->currentIndex(), -1);
        QVERIFY(finished.wait());
        QCOMPARE(matchPages(), (QList<int>{0, 1, 1, 3}));
        // Published as it went: 1 after page 1, 3 after page 2, 3 after page 3, 4 at the end.
        QVERIFY(std::is_sorted(counts.cbegin(), counts.cend()));
        QVERIFY(counts.contains(1) && counts.contains(3));
        QCOMPARE(counts.last(), 4);
        QCOMPARE(searcher->currentIndex(), -1);

        // Each match covers its word on the page.
        QPdfDocument& pdf = controller()->document()->document();
        const QStringList words{u"Runway"_s, u"RUNWAY"_s, u"runway"_s, u"RunWay"_s};
        for (int i = 0; i < 4; ++i) {
            const PdfTextMatch& m = searcher->locatedMatch(i);
            QCOMPARE(pdf.getSelectionAtIndex(m.pageIndex, m.start, m.length).text(), words.at(i));
            QVERIFY(!m.rects.isEmpty());
            QVERIFY(QRectF(QPointF(0, 0), pdf.pagePointSize(m.pageIndex)).contains(m.bounds));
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
        auto settle = [&] { QTRY_VERIFY(!qobject_cast<PdfPageView*>(findItem(root, u"pdfPageView"_s))->isAnimating()); };

        const QList<int> expected{0, 1, 2, 3, 0};
        for (int index : expected) {
            searcher->goToNextMatch();
            QCOMPARE(searcher->currentIndex(), index);
            settle();
            const PdfTextMatch& m = searcher->matches().at(index);
            QCOMPARE(controller()->pageNumber(), m.pageIndex + 1);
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
        for (int i = 0; i < 60; ++i)
            extra << QStringList{i == 59 ? u"alpha omega"_s : u"alpha"_s};
        open(PdfFixture::numbered(60, extra));
        QSignalSpy finished(searcher, &PdfTextSearcher::finished);
        bool restarted = false;
        QList<QString> published;  // pattern and count at each notification after the restart
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            if (restarted) {
                published << searcher->pattern() + u':' + QString::number(searcher->matchCount());
            } else if (searcher->matchCount() == 3) {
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
        int after = -1;  // notifications after the reset
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            if (after >= 0)
                ++after;
            else if (searcher->matchCount() == 2) {
                searcher->resetTextSearch();
                after = 0;
            }
        });
        searcher->startTextSearch(u"alpha"_s);
        QTRY_VERIFY(after >= 0);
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
        searcher->goToNextMatch();
        searcher->goToNextMatch();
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
        QVERIFY(searcher->pattern().isEmpty());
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
        auto onScreen = [&](const QRectF& r) { return QRectF((origin + r.topLeft()) * z, r.size() * z); };
        const QRectF current = onScreen(searcher->matches().at(0).bounds);
        const QRectF other = onScreen(searcher->matches().at(1).bounds);
        const QColor orange = overWhite(PdfTextSearcher::kCurrentMatchColor);
        const QColor yellow = overWhite(PdfTextSearcher::kMatchColor);
        QVERIFY(pixelsLike(shot, current, orange) > 100);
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
            inOrder = inOrder && matchPages() == expected.mid(0, searcher->matchCount());
        });
        searcher->startTextSearch(u"ALPHA"_s);
        QVERIFY(searcher->isSearching());
        QVERIFY(finished.wait(20000));
        QVERIFY(inOrder);
        QCOMPARE(matchPages(), expected);
        QVERIFY(notifications > 90);  // one after each page at least
        QVERIFY(!searcher->isSearching());
        // Each match is the word, at its place in its page's text.
        QPdfDocument& pdf = controller()->document()->document();
        for (int i = 0; i < searcher->matchCount(); i += 17) {
            const PdfTextMatch& m = searcher->matches().at(i);
            QCOMPARE(pdf.getSelectionAtIndex(m.pageIndex, m.start, m.length).text(), u"alpha"_s);
        }
    }

    // A searcher that goes while its workers read stops them and goes without waiting for the rest.
    void aSearcherGoneMidwayStopsItsSearch()
    {
        QList<QStringList> extra;
        for (int i = 0; i < 200; ++i)
            extra << QStringList{u"alpha"_s};
        open(PdfFixture::numbered(200, extra));
        QPointer<PdfTextSearcher> alive(searcher);
        connect(searcher, &PdfTextSearcher::changed, this, [&] {
            if (searcher->matchCount() == 5)
                searcher->deleteLater();
        });
        searcher->startTextSearch(u"alpha"_s);
        QTRY_VERIFY(alive.isNull());
        searcher = nullptr;
        // The view still draws.
        controller()->goToPage(150, 0);
        QTRY_COMPARE(controller()->pageNumber(), 150);
    }
};

SKYVANE_TEST_MAIN(PdfSearcherTest)
#include "tst_pdf_searcher.moc"
