// The document hubs and the catalogue screens, driven as a user would in an offscreen window:
// hover, taps, the search field and what each tap pushes on the navigator.
#include "core/AppServices.h"
#include "library/CatalogueHubState.h"
#include "library/CatalogueScreenState.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Both the value handed to the program through the environment and the prefix of the expected
// address. It ends in a slash because the expected document path is appended without one; kArchive
// has none, and the path added to it starts with a slash.
const QString kRepo = u"https://raw.fixture.test/library/"_s;
const QString kArchive = u"https://archive.fixture.test"_s;

QUrl screen(const QString& path)
{
    return pageNamed(path);
}

} // namespace

class DocumentHubsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The theme service is built on a raw pointer to this store. Members are destroyed in reverse
    // order, so at the end of the run the theme goes before the store it points to.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    PageStandIns standIns;
    // Set again by each init() from the harness and not deleted here.
    RootNavigator* nav = nullptr;

    // Null when the navigator has no top entry.
    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // Sends a real mouse click to the window at the item's centre, so the item must already be
    // laid out and on screen. A failed QVERIFY leaves only this helper, not the calling test.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }

    // Pushes a page as its opener would and waits until it has slid into place.
    QQuickItem* open(const QUrl& url)
    {
        nav->push(url);
        QQuickItem* page = top();
        // Clicks and hovers use scene positions, which are wrong while the page is still sliding
        // or fading. QVERIFY contains a bare return and cannot be used in a function that returns
        // a value, so the failure is recorded with qFail and the page is still returned.
        if (!QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }))
            QTest::qFail("the page did not slide into place", __FILE__, __LINE__);
        harness->waitForFrame();
        return page;
    }

    QQuickItem* card(QQuickItem* hub, const QString& title) { return findItem(hub, u"card:"_s + title); }

    // Collects every highlighted card rather than the first one, so two cards lit at once make the
    // comparison fail. A child without a highlighted property yields an invalid value, which reads
    // as false.
    QStringList highlighted(QQuickItem* hub)
    {
        QStringList out;
        for (QQuickItem* c : findItem(hub, u"cards"_s)->childItems())
            if (c->property("highlighted").toBool())
                out << c->property("title").toString();
        return out;
    }

    // A Repeater is itself a child of the item it fills, so it is left out. Visibility is not
    // looked at: the counts expect rows that are filtered out to have no tile at all.
    QList<QQuickItem*> tiles(QQuickItem* page)
    {
        QList<QQuickItem*> out;
        for (QQuickItem* child : findItem(page, u"tiles"_s)->childItems())
            if (!child->inherits("QQuickRepeater"))
                out << child;
        return out;
    }

    // Expects the search to be closed, because the toggle would close one that is already open.
    void typeSearch(QQuickItem* page, const QString& text)
    {
        click(findItem(page, u"searchToggle"_s));
        QQuickItem* field = findItem(page, u"searchField"_s);
        QVERIFY(field && field->isVisible());
        // Keys are sent to the window and reach whichever item has focus, so typing before the
        // field has it would lose the first letters.
        QTRY_VERIFY(field->hasActiveFocus());
        // Only Latin-1 characters can be typed this way. The comparison of the whole text
        // afterwards catches a lost or changed key.
        for (QChar c : text)
            QTest::keyClick(&harness->view, c.toLatin1());
        QCOMPARE(field->property("text").toString(), text);
        // The tiles are placed when the next frame is prepared.
        QVERIFY(harness->waitForFrame());
    }

    // The back button has no object name here; it is found by the icon character it draws.
    void clickBack(QQuickItem* page)
    {
        click(findText(page, u"\uf060"_s));
    }

private slots:
    void initTestCase()
    {
        const QHash<QString, QByteArray> pages = {
            {u"PdfViewerScreen.qml"_s, "import QtQuick\nItem { objectName: \"stand-in\"; property string source; property string title }\n"},
            {u"PlayerShell.qml"_s, "import QtQuick\nItem { objectName: \"stand-in\"; property string url; property string title; "
                                   "property var playlistUrls; property var playlistTitles; property int index: -1 }\n"},
        };
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            QFile file(dir.filePath(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
            // Keyed by the real page address, so the catalogue code pushes its usual page and the
            // engine loads the local file instead.
            standIns.pages.insert(screen(it.key()), QUrl::fromLocalFile(file.fileName()));
        }
        // Set once before the first init(), so both bases are in place before any service or page
        // is created.
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", kRepo.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", kArchive.toUtf8());
    }

    void init()
    {
        // The order matters: the theme needs the store, and the theme is provided before the
        // engine and its pages exist.
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        harness = std::make_unique<QmlHarness>();
        // Installed before the navigator is shown, because an interceptor only acts on addresses
        // resolved after it is added.
        harness->view.engine()->addUrlInterceptor(&standIns);
        nav = harness->showNavigator();
        QVERIFY(nav);
        // Search tests need keyboard focus, which a field only gets in an active window.
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        // A first page under the hubs, as the home hub is in the program.
        nav->push(screen(u"UpcomingScreen.qml"_s), {{u"title"_s, u"Accueil"_s}});
    }

    void cleanup()
    {
        // A test whose own checks all pass still fails here if the harness collected a warning
        // while it ran.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness->view.engine()->removeUrlInterceptor(&standIns);
        harness.reset();
    }

    void hoverHighlightsOnlyTheCardUnderThePointer_data()
    {
        // Each row lists its cards from top to bottom; the test uses that order for the position
        // check and indexes the first three.
        QTest::addColumn<QString>("hub");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("documents") << u"DocumentsScreen.qml"_s
                                   << QStringList{u"ARRETES"_s, u"ANNEXES OACI"_s, u"AERODROMES"_s};
        QTest::newRow("da40") << u"da40/Da40Screen.qml"_s << QStringList{u"GARMIN"_s, u"Playlist"_s, u"Documents"_s};
    }

    void hoverHighlightsOnlyTheCardUnderThePointer()
    {
        QFETCH(QString, hub);
        QFETCH(QStringList, cards);
        QQuickItem* page = open(screen(hub));
        auto* state = qobject_cast<CatalogueHubState*>(page->property("hub").value<QObject*>());
        QVERIFY(state);
        QCOMPARE(highlighted(page), QStringList{});
        // Top to bottom in the table's order.
        for (int i = 1; i < cards.size(); ++i)
            QVERIFY(centreOf(card(page, cards.at(i))).y() > centreOf(card(page, cards.at(i - 1))).y());

        QTest::mouseMove(&harness->view, centreOf(card(page, cards.at(0))));
        // Hover events arrive through the event loop, so the state is polled. Once it has changed,
        // the highlight is compared without waiting and must already agree.
        QTRY_COMPARE(state->hoveredTitle(), cards.at(0));
        QCOMPARE(highlighted(page), QStringList{cards.at(0)});
        // Straight from one card onto the next, in one move.
        QTest::mouseMove(&harness->view, centreOf(card(page, cards.at(1))));
        // The old card may report its leave after the new one reports its enter; neither order may
        // clear the new highlight or leave two cards lit.
        QTRY_COMPARE(state->hoveredTitle(), cards.at(1));
        QCOMPARE(highlighted(page), QStringList{cards.at(1)});
        QTest::mouseMove(&harness->view, centreOf(card(page, cards.at(2))));
        QTRY_COMPARE(highlighted(page), QStringList{cards.at(2)});
        // Into the gap between two cards: nothing is highlighted.
        QQuickItem* second = card(page, cards.at(1));
        // The point is 12 below the bottom edge of the second card, so the gap between cards must
        // be larger than that.
        QTest::mouseMove(&harness->view, second->mapToScene(QPointF(second->width() / 2, second->height() + 12)).toPoint());
        QTRY_COMPARE(state->hoveredTitle(), QString());
        QCOMPARE(highlighted(page), QStringList{});
    }

    // Calls the state directly to fix an order that mouse moves cannot guarantee. After entering
    // ARRETES and then ANNEXES OACI, leaving ARRETES changes nothing because it is no longer the
    // current card; leaving ANNEXES OACI clears the title.
    void aLateLeaveKeepsTheNewHighlight()
    {
        QQuickItem* page = open(screen(u"DocumentsScreen.qml"_s));
        auto* state = qobject_cast<CatalogueHubState*>(page->property("hub").value<QObject*>());
        state->enter(u"ARRETES"_s);
        state->enter(u"ANNEXES OACI"_s);
        state->leave(u"ARRETES"_s);
        QCOMPARE(state->hoveredTitle(), u"ANNEXES OACI"_s);
        state->leave(u"ANNEXES OACI"_s);
        QCOMPARE(state->hoveredTitle(), QString());
    }

    void tapPushesTheTargetAndBackReturns_data()
    {
        QTest::addColumn<QString>("hub");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("target");
        // Kept apart from the card label because the two can differ: the AERODROMES card opens a
        // page titled Aérodromes.
        QTest::addColumn<QString>("pageTitle");
        QTest::newRow("arretes") << u"DocumentsScreen.qml"_s << u"ARRETES"_s << u"ArretesListScreen.qml"_s
                                 << u"ARRETES"_s;
        QTest::newRow("annexes") << u"DocumentsScreen.qml"_s << u"ANNEXES OACI"_s
                                 << u"AnnexesOaciListScreen.qml"_s << u"ANNEXES OACI"_s;
        QTest::newRow("aerodromes") << u"DocumentsScreen.qml"_s << u"AERODROMES"_s << u"AerodromesScreen.qml"_s
                                    << u"Aérodromes"_s;
        QTest::newRow("garmin") << u"da40/Da40Screen.qml"_s << u"GARMIN"_s << u"da40/GarminScreen.qml"_s
                                << u"GARMIN"_s;
        QTest::newRow("playlist") << u"da40/Da40Screen.qml"_s << u"Playlist"_s << u"da40/PlaylistScreen.qml"_s
                                  << u"Playlist"_s;
        QTest::newRow("documents") << u"da40/Da40Screen.qml"_s << u"Documents"_s
                                   << u"da40/Da40DocumentsScreen.qml"_s << u"Documents"_s;
    }

    void tapPushesTheTargetAndBackReturns()
    {
        QFETCH(QString, hub);
        QFETCH(QString, card);
        QFETCH(QString, target);
        QFETCH(QString, pageTitle);
        QQuickItem* page = open(screen(hub));
        const int depth = nav->depth();
        // The fetched column named card hides the helper, hence the explicit this.
        click(this->card(page, card));
        // Checked without waiting: the depth must change within the click itself, even though the
        // slide comes later.
        QCOMPARE(nav->depth(), depth + 1);
        QQuickItem* pushed = top();
        QCOMPARE(urlOf(pushed), screen(target));
        QVERIFY(harness->waitForFrame());
        // The pushed page shows its own title in its app bar.
        QTRY_VERIFY(findText(pushed, pageTitle));

        clickBack(pushed);
        QCOMPARE(nav->depth(), depth);
        // Compares pointers, so the hub must be the same item kept alive under the pushed page,
        // not one built again.
        QCOMPARE(top(), page);
        QTRY_VERIFY(page->isVisible());
        // One child of the container is not a card, so three cards make four children.
        QCOMPARE(findItem(page, u"cards"_s)->childItems().size() - 1, 3);
    }

    void reopeningAHubShowsNoHighlight()
    {
        QQuickItem* page = open(screen(u"da40/Da40Screen.qml"_s));
        QTest::mouseMove(&harness->view, centreOf(card(page, u"Playlist"_s)));
        QTRY_COMPARE(highlighted(page), QStringList{u"Playlist"_s});
        nav->pop();
        // Parks the pointer in the bottom left corner. Left where it was, it would really be over
        // a card of the reopened hub, and a highlight there would be correct.
        QTest::mouseMove(&harness->view, QPoint(2, harness->view.height() - 2));
        page = open(screen(u"da40/Da40Screen.qml"_s));
        QCOMPARE(highlighted(page), QStringList{});
    }

    void catalogueSearchThenTapOpensTheViewer()
    {
        QQuickItem* page = open(screen(u"ArretesListScreen.qml"_s));
        QCOMPARE(tiles(page).size(), 48);
        // Typed in capitals, while another test filters the same page with small letters.
        typeSearch(page, u"CIR"_s);
        QTRY_COMPARE(tiles(page).size(), 14);
        // The title gives way to the search field while the search is open.
        QVERIFY(!findText(page, u"ARRETES"_s));

        const int depth = nav->depth();
        click(findText(page, u"Arr3282-13 Services de la circulation aérienne"_s));
        QCOMPARE(nav->depth(), depth + 1);
        QCOMPARE(top()->objectName(), u"stand-in"_s);
        QCOMPARE(standIns.requested.last(), screen(u"PdfViewerScreen.qml"_s));
        // The file name joins number and title with an underscore where the shown title has a
        // space. Spaces become %20 and é becomes its two UTF-8 bytes, %C3%A9.
        QCOMPARE(top()->property("source").toString(),
                 kRepo + u"documents/Arretes/Arr3282-13_Services%20de%20la%20circulation%20a%C3%A9rienne.pdf"_s);
        QCOMPARE(top()->property("title").toString(), u"Arr3282-13 Services de la circulation aérienne"_s);
        nav->pop();
        // The list page stayed alive under the viewer, so its filter still holds.
        QCOMPARE(tiles(page).size(), 14);

        // Closing the search shows every row again and empties the field.
        click(findItem(page, u"searchToggle"_s));
        QTRY_COMPARE(tiles(page).size(), 48);
        QVERIFY(!findItem(page, u"searchField"_s)->isVisible());
        QVERIFY(findText(page, u"ARRETES"_s));
        // Opens the search a second time, since an emptied field can only be told from a hidden
        // one by showing it again.
        click(findItem(page, u"searchToggle"_s));
        QCOMPARE(findItem(page, u"searchField"_s)->property("text").toString(), QString());
    }

    // Scrolled down to the end, then filtered: the first result shows at the top of the view.
    void aNewFilterShowsItsResultsFromTheTop_data()
    {
        QTest::addColumn<QString>("screenFile");
        QTest::addColumn<QString>("query");
        QTest::newRow("regulations") << u"ArretesListScreen.qml"_s << u"cir"_s;
        QTest::newRow("annexes") << u"AnnexesOaciListScreen.qml"_s << u"annexe 1"_s;
        QTest::newRow("videos") << u"da40/PlaylistScreen.qml"_s << u"oil"_s;
    }

    void aNewFilterShowsItsResultsFromTheTop()
    {
        QFETCH(QString, screenFile);
        QFETCH(QString, query);
        QQuickItem* page = open(screen(screenFile));
        // Items inside a Flickable are children of its content item, so the scrolling view is two
        // parents up. The next check guards this against a change in the page's nesting.
        QQuickItem* body = findItem(page, u"tiles"_s)->parentItem()->parentItem();
        QVERIFY(body->inherits("QQuickFlickable"));
        // The largest scroll offset, with the last row at the bottom edge of the view.
        const qreal end = body->property("contentHeight").toReal() - body->height();
        // Without a long scroll, results could be in view even if the offset were never reset, and
        // the test would prove nothing.
        QVERIFY2(end > 400, "the full list is taller than the view");
        body->setProperty("contentY", end);
        QVERIFY(harness->waitForFrame());

        typeSearch(page, query);
        const QList<QQuickItem*> shown = tiles(page);
        QVERIFY(!shown.isEmpty());
        // Picks the topmost tile, then the leftmost, by position instead of trusting child order.
        QQuickItem* first = shown.first();
        for (QQuickItem* tile : shown)
            if (tile->y() < first->y() || (tile->y() == first->y() && tile->x() < first->x()))
                first = tile;
        // Tile and view have different parents, so both are brought to scene coordinates. The tile
        // has to fit entirely inside the view; a partly cut one fails.
        const QRectF view = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        const QRectF tile = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
        QVERIFY2(view.contains(tile), qPrintable(u"first tile at y %1, view from %2 to %3"_s.arg(tile.top()).arg(view.top()).arg(view.bottom())));
    }

    void reopeningACatalogueStartsAfresh()
    {
        QQuickItem* page = open(screen(u"ResumesScreen.qml"_s));
        typeSearch(page, u"cpl"_s);
        QTRY_COMPARE(tiles(page).size(), 4);
        // Here the catalogue itself is popped, so opening it again builds a new page with all 12
        // rows. A page merely covered by another keeps its search.
        clickBack(page);
        page = open(screen(u"ResumesScreen.qml"_s));
        QCOMPARE(tiles(page).size(), 12);
        QVERIFY(!findItem(page, u"searchField"_s)->isVisible());
        QVERIFY(findText(page, u"RESUMES"_s));
    }

    void rowsWrapCentred()
    {
        QQuickItem* page = open(screen(u"AnnexesOaciListScreen.qml"_s));
        QQuickItem* wrap = findItem(page, u"tiles"_s);
        const QList<QQuickItem*> all = tiles(page);
        QCOMPARE(all.size(), 31);
        // Before the layout runs the tiles all sit at 0, so a last tile further down shows that
        // the rows have been placed.
        QTRY_VERIFY(all.last()->y() > 0);
        // Full rows, then the last tile alone in the middle of its row.
        int perRow = 0;
        while (perRow < all.size() && all.at(perRow)->y() == all.first()->y())
            ++perRow;
        QVERIFY(perRow > 1);
        // n tiles of 160 with gaps of 24 need 184n - 24, so n is the whole part of (width + 24) /
        // 184. A width of 1200 gives 1224 / 184, thus 6 tiles taking 1080 and starting at x 60.
        QCOMPARE(perRow, int((wrap->width() + 24) / (160 + 24)));
        QCOMPARE(all.at(1)->x() - all.at(0)->x(), 160.0 + 24);
        const qreal firstRowWidth = all.at(perRow - 1)->x() + 160 - all.first()->x();
        QVERIFY(qAbs(all.first()->x() - (wrap->width() - firstRowWidth) / 2) < 0.5);
        // Holds only when a single tile is left over, as with 6 per row: 31 = 5 * 6 + 1. The
        // half-pixel tolerance allows for rounding.
        if (31 % perRow == 1)
            QVERIFY(qAbs(all.last()->x() + 80 - wrap->width() / 2) < 0.5);
        QCOMPARE(all.first()->width(), 160.0);
        QCOMPARE(all.first()->height(), 220.0);
    }

    void da42TilesFollowThePageWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("tileWidth");
        // The body is the window less 16 of padding and 24 of margin on each side.
        QTest::newRow("wide: capped") << 1280 << 260.0;
        // The rule is half the body less 16, kept between 140 and 260. A window of 600 gives 520 /
        // 2 - 16 = 244; 1280 would give 584 and is capped, 300 would give 94 and is raised.
        QTest::newRow("half less 16") << 600 << (600.0 - 80) / 2 - 16;
        QTest::newRow("narrow: floor") << 300 << 140.0;
    }

    void da42TilesFollowThePageWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, tileWidth);
        // Resized before the page opens, so its first layout already aims at the tested width.
        harness->view.resize(windowWidth, 720);
        QQuickItem* page = open(screen(u"da42/DA42Screen.qml"_s));
        QTRY_COMPARE(page->width(), qreal(windowWidth));
        const QList<QQuickItem*> all = tiles(page);
        QCOMPARE(all.size(), 6);
        QTRY_COMPARE(all.first()->width(), tileWidth);
        QCOMPARE(all.first()->height(), 220.0);
        // At a window width of 300 two tiles of 140 and their gap need 296 but the body has 220,
        // so they stack and there is no horizontal step to check.
        if (all.at(1)->y() == all.at(0)->y())
            QCOMPARE(all.at(1)->x() - all.at(0)->x(), tileWidth + 16);
    }

    void da42ShowsItsNoteWhenNothingMatches()
    {
        const QString note = u"No DA42 documents yet. Upload to GitHub and add URLs here."_s;
        QQuickItem* page = open(screen(u"da42/DA42Screen.qml"_s));
        // With all six tiles shown the note must be absent, so finding it later is due to the
        // empty result.
        QVERIFY(!findText(page, note));
        typeSearch(page, u"cessna"_s);
        QTRY_COMPARE(tiles(page).size(), 0);
        QVERIFY(findText(page, note));
        QCOMPARE(findItem(page, u"searchField"_s)->property("placeholderText").toString(), u"Search…"_s);
    }

    void playlistTapPlaysTheShownVideos()
    {
        QQuickItem* page = open(screen(u"da40/PlaylistScreen.qml"_s));
        QList<QQuickItem*> all = tiles(page);
        QCOMPARE(all.size(), 24);
        // A body 1248 wide holds 6 columns, cells 8 wide for 11 high.
        QTRY_VERIFY(all.at(6)->y() > all.at(5)->y());
        QCOMPARE(all.at(5)->y(), all.at(0)->y());
        QCOMPARE(all.first()->x(), 0.0);
        // Six columns leave (1200 - 120) / 6 = 180 for each tile, and the height is then 180 * 11
        // / 8 = 247.5.
        QCOMPARE(all.first()->width(), (1248.0 - 48 - 5 * 24) / 6);
        QCOMPARE(all.first()->height(), all.first()->width() * 11 / 8);

        typeSearch(page, u"power plant"_s);
        QTRY_COMPARE(tiles(page).size(), 7);
        all = tiles(page);
        // Filtering builds new tiles; until they are laid out they overlap, and a click meant for
        // the third could land on another.
        QTRY_VERIFY(all.at(2)->x() > all.at(1)->x());
        click(all.at(2));
        QQuickItem* player = top();
        QCOMPARE(player->objectName(), u"stand-in"_s);
        QCOMPARE(standIns.requested.last(), screen(u"PlayerShell.qml"_s));
        QCOMPARE(player->property("title").toString(), u"14 POWER PLANT PROPELLER"_s);
        QCOMPARE(player->property("url").toString(),
                 kArchive + u"/download/22-avionics-part-1/14%20POWER%20PLANT%20PROPELLER.mp4"_s);
        // The position within the filtered list, not the full one: the results run from 12 to 18,
        // so video 14 is at 2.
        QCOMPARE(player->property("index").toInt(), 2);
        const QStringList titles = player->property("playlistTitles").toStringList();
        QCOMPARE(titles.size(), 7);
        QCOMPARE(titles.first(), u"12 POWER PLANT GENERAL INFORMATION"_s);
        QCOMPARE(titles.last(), u"18 POWER PLANT OIL SYSTEM"_s);
        const QStringList urls = player->property("playlistUrls").toStringList();
        QCOMPARE(urls.size(), 7);
        // The address played and the playlist entry at the given index must be the same video, or
        // moving to the next one would start from the wrong place.
        QCOMPARE(urls.at(2), player->property("url").toString());

        // Back from the player, the search is as it was.
        nav->pop();
        QCOMPARE(top(), page);
        QCOMPARE(tiles(page).size(), 7);
        QCOMPARE(findItem(page, u"searchField"_s)->property("text").toString(), u"power plant"_s);
    }
};

SKYVANE_TEST_MAIN(DocumentHubsTest)
#include "tst_document_hubs.moc"
