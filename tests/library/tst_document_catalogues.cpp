// The built-in catalogues: titles from file names, the addresses built from the settings, and
// the title search of every catalogue screen's state.
#include "library/CatalogueScreenState.h"
#include "library/DocumentCatalogues.h"
#include "navigation/Pages.h"
#include "TestMain.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The repository base ends with a slash and the two others do not. The expected addresses below
// are joined to suit: kRepo + "documents/...", but kArchive + "/download/...".
const QString kRepo = u"https://raw.fixture.test/skyvane/library/main/"_s;
const QString kArchive = u"https://archive.fixture.test"_s;
const QString kItems = u"https://items.fixture.test"_s;

using StateFactory = std::function<CatalogueScreenState*()>;

// Gives a fresh state on every call, owned by the caller, so no search text passes from one row to
// the next. The name must be a key of the table: an unknown one yields an empty std::function, and
// calling that throws.
std::unique_ptr<CatalogueScreenState> make(const QString& name)
{
    static const QHash<QString, StateFactory> factories = {
        {u"annexes"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::AnnexesOaci); }},
        {u"arretes"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::Arretes); }},
        {u"resumes"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::Resumes); }},
        {u"da40"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::Da40Documents); }},
        {u"garmin"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::Garmin); }},
        {u"da42"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::Da42Documents); }},
        {u"playlist"_s, [] { return new CatalogueScreenState(CatalogueScreenState::Kind::Da40Videos); }},
    };
    return std::unique_ptr<CatalogueScreenState>(factories.value(name)());
}

// The position among the rows now shown, which is what shownAddress() takes, or -1 when the title
// is not shown.
int indexOfTitle(const CatalogueScreenState& state, const QString& title)
{
    return int(state.shownTitles().indexOf(title));
}

} // namespace

// Each _data slot fills a table and the slot of the same name runs once for every row of it. The
// settings are environment variables of the whole process, so a test that changes them affects the
// states made after it until init() runs again.
class DocumentCataloguesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row. It undoes what
    // baseAddressesAreJoinedCleanly() writes, so the tests do not depend on their order.
    void init()
    {
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", kRepo.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", kArchive.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_ITEM_SERVER", kItems.toUtf8());
    }

    // The rows pin down the rule for titles: ".pdf" is taken out, each underscore becomes a space,
    // and everything else stays as it is.
    void titlesFromFileNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("underscore") << u"Arr1655-12_Plan de Vol.pdf"_s << u"Arr1655-12 Plan de Vol"_s;
        // An underscore that stands for an apostrophe becomes a space too: "d_examens" gives "d
        // examens".
        QTest::newRow("every underscore")
            << u"Ar218-96_Programme et régime d_examens ATPL.pdf"_s << u"Ar218-96 Programme et régime d examens ATPL"_s;
        QTest::newRow("accents kept") << u"ANNEXE 9 FACILITATION supplément.pdf"_s << u"ANNEXE 9 FACILITATION supplément"_s;
        // Both ".pdf" parts go, not just the one at the end: "a.pdf_b.pdf" becomes "a_b" and then
        // "a b".
        QTest::newRow(".pdf anywhere") << u"a.pdf_b.pdf"_s << u"a b"_s;
        QTest::newRow("case-sensitive") << u"NOTES.PDF"_s << u"NOTES.PDF"_s;
        // Spaces are not collapsed. The address test finds its row by this same title, so both
        // spaces matter there as well.
        QTest::newRow("double space kept")
            << u"Cir189-00_Manuels d_exploitation et d_activités de  travail aérien.pdf"_s
            << u"Cir189-00 Manuels d exploitation et d activités de  travail aérien"_s;
    }

    void titlesFromFileNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(DocumentCatalogues::formatTitle(fileName), title);
    }

    // The expected strings follow the rules of JavaScript's encodeURIComponent: letters, digits
    // and a few marks stay, and the rest becomes the percent-encoded bytes of its UTF-8 form.
    void componentEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << u"a b"_s << u"a%20b"_s;
        // È is U+00C8, in UTF-8 the bytes C3 88, hence %C3%88.
        QTest::newRow("two-byte letter, upper-case hex") << u"RÈGLES"_s << u"R%C3%88GLES"_s;
        // QUrl::toPercentEncoding() by default would escape ! * ' ( and ), so it needs these named
        // as exceptions to give this result.
        QTest::newRow("marks left alone") << u"-_.!~*'()"_s << u"-_.!~*'()"_s;
        // The slash is escaped as well, so the function is for a single path segment; a whole path
        // passed through it would lose its separators.
        QTest::newRow("reserved characters") << u"a,b&c/d?e#f+g=h:i@j%"_s << u"a%2Cb%26c%2Fd%3Fe%23f%2Bg%3Dh%3Ai%40j%25"_s;
        QTest::newRow("three-byte character") << u"€"_s << u"%E2%82%AC"_s;
    }

    void componentEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(DocumentCatalogues::encodeComponent(text), encoded);
    }

    // Row count, first title and last title together notice a row that is lost, added or moved at
    // either end of a catalogue.
    void catalogueSizesAndEnds_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("appBarTitle");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The count is not the highest annex number: there are 31 rows, though the last one is
        // ANNEXE 19.
        QTest::newRow("annexes") << u"annexes"_s << u"ANNEXES OACI"_s << 31 << u"ANNEXE 1 LICENCES DU PERSONNEL"_s
                                 << u"ANNEXE 19 GESTION DE LA SECURITE"_s;
        QTest::newRow("arretes") << u"arretes"_s << u"ARRETES"_s << 48
                                 << u"Ar218-96 Programme et régime d examens ATPL"_s
                                 << u"PROCEDURE DE CONDUITE DES CONTROLES EN VOL"_s;
        QTest::newRow("resumes") << u"resumes"_s << u"RESUMES"_s << 12 << u"Approches IFR"_s << u"Turbulence"_s;
        QTest::newRow("da40") << u"da40"_s << u"Documents"_s << 4 << u"AFM DA40 NG"_s << u"Handout DA40 NG Systems"_s;
        QTest::newRow("garmin") << u"garmin"_s << u"GARMIN"_s << 5
                                << u"Garmin DA40 NG G1000 NXi Cockpit Reference Guide"_s
                                << u"Handout Garmin G1000 Part 3 VFR"_s;
        QTest::newRow("da42") << u"da42"_s << u"DA42 VI Documents"_s << 6 << u"AFM DA42"_s
                              << u"STANDARDIZED BRIEFINGS - DA42"_s;
        // Here numbers and rows do agree: 24 videos, the last numbered 24.
        // videoTapPlaysTheShownList() relies on that when it looks for video n at row n - 1.
        QTest::newRow("playlist") << u"playlist"_s << u"Playlist"_s << 24 << u"1 GENERAL INFO"_s
                                  << u"24 AIRCRAFT HANDLING, CARE & MAINTENANCE"_s;
    }

    void catalogueSizesAndEnds()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, appBarTitle);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto state = make(catalogue);
        QCOMPARE(state->title(), appBarTitle);
        // Checked before first() and last() below, which must not be called on an empty list; a
        // failed QCOMPARE leaves the function.
        QCOMPARE(state->shownCount(), rows);
        QCOMPARE(state->shownTitles().first(), first);
        QCOMPARE(state->shownTitles().last(), last);
        // A new state starts outside search mode and without a text, so the counts above are those
        // of the whole catalogue.
        QVERIFY(!state->searchMode());
        QVERIFY(state->searchText().isEmpty());
    }

    void searchHints()
    {
        QCOMPARE(make(u"arretes"_s)->searchHint(), u"Rechercher..."_s);
        QCOMPARE(make(u"playlist"_s)->searchHint(), u"Rechercher..."_s);
        // This hint ends in the single character …, the two above in three full stops, so the
        // strings are not interchangeable.
        QCOMPARE(make(u"da42"_s)->searchHint(), u"Search…"_s);
    }

    // The search looks for the query as typed, anywhere in the title and in any case. The rows
    // with count 0 show what it leaves out: the file name, the address and any trimming of the
    // query.
    void titleSearch_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("someTitles");
        // The match may lie inside a word: Arr3282-13 is found through "circulation".
        QTest::newRow("CIR anywhere, any case")
            << u"arretes"_s << u"CIR"_s << 14
            << QStringList{u"Cir1575 Aides visuelles Signalisations dans les aéroports"_s,
                           u"Arr3282-13 Services de la circulation aérienne"_s, u"Cir99-02 Approbation de l exploitation ETOPS"_s};
        // Ignoring case has to work beyond ASCII too, as É must match é.
        QTest::newRow("accented capitals") << u"arretes"_s << u"DÉCRET"_s << 1
                                           << QStringList{u"Décret2-61-161 Réglemenetation de l aéronautique civile"_s};
        // "annexe 1" is also the beginning of "annexe 10" to "annexe 19", so 20 of the 31 rows
        // stay.
        QTest::newRow("annexe 1 and 10 to 19") << u"annexes"_s << u"annexe 1"_s << 20
                                               << QStringList{u"ANNEXE 1 LICENCES DU PERSONNEL"_s,
                                                              u"ANNEXE 19 GESTION DE LA SECURITE"_s};
        // Titles have lost their ".pdf", so a hit here would mean that file names are searched.
        QTest::newRow("file name not searched") << u"annexes"_s << u"pdf"_s << 0 << QStringList{};
        QTest::newRow("underscores are gone") << u"arretes"_s << u"_"_s << 0 << QStringList{};
        QTest::newRow("empty query keeps all") << u"resumes"_s << QString() << 12 << QStringList{u"SID"_s};
        QTest::newRow("apostrophe") << u"resumes"_s << u"l'air"_s << 1 << QStringList{u"Regles de l'air IFR"_s};
        QTest::newRow("da42 keeps all") << u"da42"_s << u"da42"_s << 6 << QStringList{u"DA42 HANDBOOK"_s};
        QTest::newRow("da42 nothing") << u"da42"_s << u"cessna"_s << 0 << QStringList{};
        // The addresses are full of %20, so any hit would come from searching them.
        QTest::newRow("address not searched") << u"garmin"_s << u"%20"_s << 0 << QStringList{};
        QTest::newRow("garmin handouts") << u"garmin"_s << u"handout"_s << 3
                                         << QStringList{u"Handout Garmin G1000 Part 2 The System"_s};
        QTest::newRow("da40 documents") << u"da40"_s << u"ng"_s << 4 << QStringList{u"DA40 NG AMM"_s};
        // The seven rows are videos 12 to 18, the same list that videoTapPlaysTheShownList()
        // plays.
        QTest::newRow("power plant")
            << u"playlist"_s << u"power plant"_s << 7
            << QStringList{u"12 POWER PLANT GENERAL INFORMATION"_s, u"18 POWER PLANT OIL SYSTEM"_s};
        // Video 10 is found through "COMPARTMENT", the other two through the word itself.
        QTest::newRow("part") << u"playlist"_s << u"part"_s << 3
                              << QStringList{u"10 BAGGAGE COMPARTMENT"_s, u"22 AVIONICS PART 1"_s, u"23 AVIONICS PART 2"_s};
        // Thirteen titles hold the digit: 1, the ten from 10 to 19, 21, and video 22 through its
        // "PART 1".
        QTest::newRow("digit 1") << u"playlist"_s << u"1"_s << 13 << QStringList{u"21 STALL WARNING SYSTEM"_s};
        // "1 GENERAL INFO" ends right after the word and "INFORMATION" goes on with a letter, so
        // the trailing space leaves nothing. The next row drops the space and finds both.
        QTest::newRow("not trimmed") << u"playlist"_s << u"info "_s << 0 << QStringList{};
        QTest::newRow("untrimmed twin") << u"playlist"_s << u"info"_s << 2 << QStringList{u"1 GENERAL INFO"_s};
        QTest::newRow("video address not searched") << u"playlist"_s << u"mp4"_s << 0 << QStringList{};
    }

    void titleSearch()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(QStringList, someTitles);
        const auto state = make(catalogue);
        // Taken before the query is set, as the full list is the reference for the order below.
        const QStringList all = state->shownTitles();
        state->setSearchText(query);
        const QStringList shown = state->shownTitles();
        QCOMPARE(shown.size(), count);
        for (const QString& title : someTitles)
            QVERIFY2(shown.contains(title), qPrintable(title));
        // Catalogue order is kept.
        qsizetype last = -1;
        // Each shown title must lie further down the full list than the one before. Starting at -1
        // also catches a title that is not in the full list, since indexOf() then gives -1, which
        // is not greater.
        for (const QString& title : shown) {
            const qsizetype at = all.indexOf(title);
            QVERIFY(at > last);
            last = at;
        }
    }

    // Closing the search must also clear its text; otherwise the list would stay filtered with no
    // search field to show why.
    void closingSearchRestoresTheFullList()
    {
        const auto state = make(u"da42"_s);
        // The spy is connected before the first toggle, so that it would also count a signal sent
        // on opening.
        QSignalSpy shown(state.get(), &CatalogueScreenState::shownChanged);
        state->toggleSearch();
        QVERIFY(state->searchMode());
        state->setSearchText(u"nothing matches this"_s);
        QCOMPARE(state->shownCount(), 0);
        state->toggleSearch();
        QVERIFY(!state->searchMode());
        QVERIFY(state->searchText().isEmpty());
        QCOMPARE(state->shownCount(), 6);
        // Three calls but two signals: the rows go from 6 to 0 with the text and back to 6 on
        // closing, and opening the search must not add a third.
        QCOMPARE(shown.count(), 2);
    }

    // Titles are looked up as shown, while the addresses are written out in full, so a change in
    // folder, encoding or file ending makes a row fail.
    void addresses_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::newRow("annex, apostrophe kept")
            << u"annexes"_s << u"ANNEXE 2 RÈGLES DE L'AIR"_s
            << kRepo + u"documents/Annexes%20OACI/ANNEXE%202%20R%C3%88GLES%20DE%20L'AIR.pdf"_s;
        QTest::newRow("annex, accent in the middle")
            << u"annexes"_s << u"ANNEXE 13 ENQUÊTES SUR LES ACCIDENTS ET INCIDENTS D'AÈRONEF"_s
            << kRepo + u"documents/Annexes%20OACI/ANNEXE%2013%20ENQU%C3%8ATES%20SUR%20LES%20ACCIDENTS%20ET%20INCIDENTS%20D'A%C3%88RONEF.pdf"_s;
        // The underscores are back in the address, so it has to be built from the file name. The
        // title could not give it, since there underscores and real spaces look the same.
        QTest::newRow("regulation, underscore and double space")
            << u"arretes"_s << u"Cir189-00 Manuels d exploitation et d activités de  travail aérien"_s
            << kRepo + u"documents/Arretes/Cir189-00_Manuels%20d_exploitation%20et%20d_activit%C3%A9s%20de%20%20travail%20a%C3%A9rien.pdf"_s;
        QTest::newRow("summary") << u"resumes"_s << u"Regles de l'air IFR"_s
                                 << kRepo + u"Resumes/Regles%20de%20l'air%20IFR.pdf"_s;
        QTest::newRow("da42") << u"da42"_s << u"STANDARDIZED BRIEFINGS - DA42"_s
                              << kRepo + u"DA42%20VI/DOCUMENTS/STANDARDIZED%20BRIEFINGS%20-%20DA42.pdf"_s;
        QTest::newRow("da40 in the repository") << u"da40"_s << u"DA40 NG Checklist"_s
                                                << kRepo + u"DA40%20NG/DOCUMENTS/DA40%20NG%20Checklist.pdf"_s;
        // This document comes from the item server, while the row above, of the same catalogue,
        // comes from the repository: the source is chosen per row, not per catalogue.
        QTest::newRow("da40 on the item server") << u"da40"_s << u"DA40 NG AMM"_s
                                                 << kItems + u"/15/items/da-40-ng-amm/DA40%20NG%20AMM.pdf"_s;
        // The apostrophe is %27 here, whereas the repository addresses keep it as it is. The
        // comparison is on the exact string, so the two forms must not be unified.
        QTest::newRow("garmin in the archive")
            << u"garmin"_s << u"Garmin DA40 NG G1000 NXi Pilot's Guide"_s
            << kArchive
                   + u"/download/garmin-da-40-ng-g-1000-nxi-pilots-guide/Garmin%20DA40%20NG%20G1000%20NXi%20Pilot%27s%20Guide.pdf"_s;
        QTest::newRow("garmin in the repository")
            << u"garmin"_s << u"Handout Garmin G1000 Part 1"_s
            << kRepo + u"DA40%20NG/GARMIN/Handout%20Garmin%20G1000%20Part%201.pdf"_s;
        QTest::newRow("first video, .ia.mp4") << u"playlist"_s << u"1 GENERAL INFO"_s
                                              << kArchive + u"/download/3-performance/1%20GENERAL%20INFO.ia.mp4"_s;
        // Videos 10 and 11 stand on either side of a change: up to here the folder is
        // 3-performance with the ending .ia.mp4, and the next row has another folder and plain
        // .mp4.
        QTest::newRow("tenth video") << u"playlist"_s << u"10 BAGGAGE COMPARTMENT"_s
                                     << kArchive + u"/download/3-performance/10%20BAGGAGE%20COMPARTMENT.ia.mp4"_s;
        QTest::newRow("eleventh video, .mp4")
            << u"playlist"_s << u"11 CANOPY, REAR DOOR AND CABIN"_s
            << kArchive + u"/download/22-avionics-part-1/11%20CANOPY%2C%20REAR%20DOOR%20AND%20CABIN.mp4"_s;
        // Comma and ampersand are both escaped, as %2C and %26, though the title shows them
        // plainly.
        QTest::newRow("last video")
            << u"playlist"_s << u"24 AIRCRAFT HANDLING, CARE & MAINTENANCE"_s
            << kArchive + u"/download/22-avionics-part-1/24%20AIRCRAFT%20HANDLING%2C%20CARE%20%26%20MAINTENANCE.mp4"_s;
    }

    void addresses()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, title);
        QFETCH(QString, address);
        const auto state = make(catalogue);
        const int index = indexOfTitle(*state, title);
        // A title that is not found gives -1; stopping here names that title instead of asking for
        // the address of row -1.
        QVERIFY2(index >= 0, qPrintable(title));
        QCOMPARE(state->shownAddress(index), address);
    }

    // After the search, row 0 is no longer the first row of the catalogue, which begins with
    // Ar218-96. The request must therefore count in the filtered list.
    void pdfTapOpensTheViewerOnTheShownRow()
    {
        CatalogueScreenState state(CatalogueScreenState::Kind::Arretes);
        state.setSearchText(u"plan de vol"_s);
        QCOMPARE(state.shownCount(), 1);
        const PageRequest request = state.requestFor(0);
        QCOMPARE(request.url, Pages::url(Page::PdfViewer));
        QCOMPARE(request.properties.value(u"source"_s).toString(),
                 kRepo + u"documents/Arretes/Arr1655-12_Plan%20de%20Vol.pdf"_s);
        QCOMPARE(request.properties.value(u"title"_s).toString(), u"Arr1655-12 Plan de Vol"_s);
        // Exactly source and title: a further property handed to the viewer fails the test until
        // it is added here.
        QCOMPARE(request.properties.size(), 2);
    }

    // The filtered list holds videos 12 to 18, so row 2 is video 14. The player gets that whole
    // list and the position in it, not the full catalogue.
    void videoTapPlaysTheShownList()
    {
        CatalogueScreenState state(CatalogueScreenState::Kind::Da40Videos);
        state.setSearchText(u"power plant"_s);
        const PageRequest request = state.requestFor(2);
        QCOMPARE(request.url, Pages::url(Page::Player));
        const QVariantMap& p = request.properties;
        QCOMPARE(p.value(u"title"_s).toString(), u"14 POWER PLANT PROPELLER"_s);
        QCOMPARE(p.value(u"url"_s).toString(),
                 kArchive + u"/download/22-avionics-part-1/14%20POWER%20PLANT%20PROPELLER.mp4"_s);
        // The index counts within the playlist passed along; in the whole catalogue video 14 would
        // be row 13.
        QCOMPARE(p.value(u"index"_s).toInt(), 2);
        const QStringList titles = p.value(u"playlistTitles"_s).toStringList();
        const QStringList urls = p.value(u"playlistUrls"_s).toStringList();
        QStringList expected;
        // Video n is at row n - 1 of the unfiltered list, so rows 11 to 17 give the seven expected
        // titles.
        for (int n = 12; n <= 18; ++n)
            expected << state.allRows().at(n - 1).title;
        QCOMPARE(titles, expected);
        QCOMPARE(urls.size(), 7);
        // Titles and addresses are two parallel lists; this checks that entry i of both belongs to
        // the same video, starting from row 11.
        for (int i = 0; i < urls.size(); ++i)
            QCOMPARE(urls.at(i), state.allRows().at(12 - 1 + i).address);
        // The player moves on through this list: after 18 it comes back to 12.
        QCOMPARE(titles.last(), u"18 POWER PLANT OIL SYSTEM"_s);
        QCOMPARE(titles.first(), u"12 POWER PLANT GENERAL INFORMATION"_s);
    }

    // The repository base may come with or without its final slash, and so may the archive base.
    // The joined address must have exactly one slash at the joint in either case.
    void baseAddressesAreJoinedCleanly_data()
    {
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("annex");
        QTest::addColumn<QString>("video");
        QTest::newRow("slash added to the repository")
            << u"https://raw.fixture.test/lib"_s << u"https://archive.fixture.test"_s
            << u"https://raw.fixture.test/lib/documents/Annexes%20OACI/ANNEXE%209%20FACILITATION.pdf"_s
            << u"https://archive.fixture.test/download/3-performance/3%20PERFORMANCE.ia.mp4"_s;
        QTest::newRow("archive slash not doubled")
            << u"https://raw.fixture.test/lib/"_s << u"https://archive.fixture.test/"_s
            << u"https://raw.fixture.test/lib/documents/Annexes%20OACI/ANNEXE%209%20FACILITATION.pdf"_s
            << u"https://archive.fixture.test/download/3-performance/3%20PERFORMANCE.ia.mp4"_s;
    }

    void baseAddressesAreJoinedCleanly()
    {
        QFETCH(QString, repository);
        QFETCH(QString, archive);
        QFETCH(QString, annex);
        QFETCH(QString, video);
        // These replace the values from init() and must be set before the two states below are
        // made.
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", repository.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", archive.toUtf8());
        CatalogueScreenState annexes(CatalogueScreenState::Kind::AnnexesOaci);
        QCOMPARE(annexes.shownAddress(indexOfTitle(annexes, u"ANNEXE 9 FACILITATION"_s)), annex);
        CatalogueScreenState playlist(CatalogueScreenState::Kind::Da40Videos);
        // Rows count from 0, so row 2 is the third video, 3 PERFORMANCE.
        QCOMPARE(playlist.shownAddress(2), video);
    }

    // The values fit one column per full 200 of width, held between 2 and 8. For 1000 that gives
    // 5, for 1799 it rounds down from 8.995 to 8, and for 2000 the 10 is cut to 8.
    void playlistColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1000") << 1000.0 << 5;
        QTest::newRow("300") << 300.0 << 2;
        QTest::newRow("2000") << 2000.0 << 8;
        // 599.9 and 600 stand on either side of a step, so rounding to the nearest number would
        // fail here.
        QTest::newRow("just under 3") << 599.9 << 2;
        QTest::newRow("exactly 3") << 600.0 << 3;
        QTest::newRow("1799") << 1799.0 << 8;
        QTest::newRow("1400") << 1400.0 << 7;
        // A width of 0 still gives the lower limit of 2, so a caller that divides by the column
        // count does not divide by zero.
        QTest::newRow("nothing yet") << 0.0 << 2;
    }

    void playlistColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(CatalogueScreenState::columnsFor(width), columns);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included at
// the end, after the class.
SKYVANE_TEST_MAIN(DocumentCataloguesTest)
#include "tst_document_catalogues.moc"
