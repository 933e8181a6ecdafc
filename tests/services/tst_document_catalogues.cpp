// The built-in catalogues: titles from file names, the addresses built from the settings, and
// the title search of every catalogue screen's state.
#include "TestMain.h"
#include "screens/AnnexesOaciListScreenState.h"
#include "screens/ArretesListScreenState.h"
#include "screens/ResumesScreenState.h"
#include "screens/da40/Da40DocumentsScreenState.h"
#include "screens/da40/GarminScreenState.h"
#include "screens/da40/PlaylistScreenState.h"
#include "screens/da42/DA42ScreenState.h"
#include "services/DocumentCatalogues.h"

#include <functional>
#include <memory>

namespace {

// Ends in a slash, unlike the two bases below; the expected addresses are joined to match, with
// "documents/..." here and "/download/..." there.
const QString kRepo = u"https://raw.fixture.test/skyvane/library/main/"_qs;
const QString kArchive = u"https://archive.fixture.test"_qs;
const QString kItems = u"https://items.fixture.test"_qs;

using StateFactory = std::function<CatalogueScreenState*()>;

// Builds a new state on each call, owned by the caller; only the table of factories is kept
// between calls. The state is created after init has set the environment. A name not in the table
// yields an empty function, and calling that throws std::bad_function_call.
std::unique_ptr<CatalogueScreenState> make(const QString& name)
{
    static const QHash<QString, StateFactory> factories = {
        {u"annexes"_qs, [] { return new AnnexesOaciListScreenState; }},
        {u"arretes"_qs, [] { return new ArretesListScreenState; }},
        {u"resumes"_qs, [] { return new ResumesScreenState; }},
        {u"da40"_qs, [] { return new Da40DocumentsScreenState; }},
        {u"garmin"_qs, [] { return new GarminScreenState; }},
        {u"da42"_qs, [] { return new DA42ScreenState; }},
        {u"playlist"_qs, [] { return new PlaylistScreenState; }},
    };
    return std::unique_ptr<CatalogueScreenState>(factories.value(name)());
}

// Position among the rows now shown, which is the index shownAddress expects, or -1 when the title
// is absent or filtered out.
int indexOfTitle(const CatalogueScreenState& state, const QString& title)
{
    return int(state.shownTitles().indexOf(title));
}

} // namespace

class DocumentCataloguesTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each data row as well as each plain test. The variables belong to
    // the whole process, so this also restores the bases that baseAddressesAreJoinedCleanly
    // replaces.
    void init()
    {
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", kRepo.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", kArchive.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_ITEM_SERVER", kItems.toUtf8());
    }

    void titlesFromFileNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("underscore") << u"Arr1655-12_Plan de Vol.pdf"_qs << u"Arr1655-12 Plan de Vol"_qs;
        QTest::newRow("every underscore")
            << u"Ar218-96_Programme et régime d_examens ATPL.pdf"_qs << u"Ar218-96 Programme et régime d examens ATPL"_qs;
        QTest::newRow("accents kept") << u"ANNEXE 9 FACILITATION supplément.pdf"_qs << u"ANNEXE 9 FACILITATION supplément"_qs;
        // Both occurrences of ".pdf" go, not only the ending: "a.pdf_b.pdf" becomes "a_b" and then
        // "a b".
        QTest::newRow(".pdf anywhere") << u"a.pdf_b.pdf"_qs << u"a b"_qs;
        // The ending is matched in lower case only, so this name passes through unchanged.
        QTest::newRow("case-sensitive") << u"NOTES.PDF"_qs << u"NOTES.PDF"_qs;
        // Each underscore becomes one space and runs of spaces are not collapsed, so the double
        // space after "de" survives.
        QTest::newRow("double space kept")
            << u"Cir189-00_Manuels d_exploitation et d_activités de  travail aérien.pdf"_qs
            << u"Cir189-00 Manuels d exploitation et d activités de  travail aérien"_qs;
    }

    void titlesFromFileNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(DocumentCatalogues::formatTitle(fileName), title);
    }

    // The characters left alone are those of JavaScript's encodeURIComponent.
    // QUrl::toPercentEncoding with its defaults would also encode the marks ! * ' ( ).
    void componentEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << u"a b"_qs << u"a%20b"_qs;
        // The letter È is the two UTF-8 bytes C3 88, and each byte is written as its own escape.
        QTest::newRow("two-byte letter, upper-case hex") << u"RÈGLES"_qs << u"R%C3%88GLES"_qs;
        QTest::newRow("marks left alone") << u"-_.!~*'()"_qs << u"-_.!~*'()"_qs;
        // The slash is encoded too, so the function suits a single path segment and not a whole
        // path. The percent sign becomes %25, so encoding a text twice would change it again.
        QTest::newRow("reserved characters") << u"a,b&c/d?e#f+g=h:i@j%"_qs << u"a%2Cb%26c%2Fd%3Fe%23f%2Bg%3Dh%3Ai%40j%25"_qs;
        QTest::newRow("three-byte character") << u"€"_qs << u"%E2%82%AC"_qs;
    }

    void componentEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(DocumentCatalogues::encodeComponent(text), encoded);
    }

    // The count together with the first and last title catches a lost or added row and a change at
    // either end of the order.
    void catalogueSizesAndEnds_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("appBarTitle");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // There are 31 rows although the numbers stop at 19, so one annex number can have several
        // entries.
        QTest::newRow("annexes") << u"annexes"_qs << u"ANNEXES OACI"_qs << 31 << u"ANNEXE 1 LICENCES DU PERSONNEL"_qs
                                 << u"ANNEXE 19 GESTION DE LA SECURITE"_qs;
        QTest::newRow("arretes") << u"arretes"_qs << u"ARRETES"_qs << 48
                                 << u"Ar218-96 Programme et régime d examens ATPL"_qs
                                 << u"PROCEDURE DE CONDUITE DES CONTROLES EN VOL"_qs;
        QTest::newRow("resumes") << u"resumes"_qs << u"RESUMES"_qs << 12 << u"Approches IFR"_qs << u"Turbulence"_qs;
        QTest::newRow("da40") << u"da40"_qs << u"Documents"_qs << 4 << u"AFM DA40 NG"_qs << u"Handout DA40 NG Systems"_qs;
        QTest::newRow("garmin") << u"garmin"_qs << u"GARMIN"_qs << 5
                                << u"Garmin DA40 NG G1000 NXi Cockpit Reference Guide"_qs
                                << u"Handout Garmin G1000 Part 3 VFR"_qs;
        QTest::newRow("da42") << u"da42"_qs << u"DA42 VI Documents"_qs << 6 << u"AFM DA42"_qs
                              << u"STANDARDIZED BRIEFINGS - DA42"_qs;
        QTest::newRow("playlist") << u"playlist"_qs << u"Playlist"_qs << 24 << u"1 GENERAL INFO"_qs
                                  << u"24 AIRCRAFT HANDLING, CARE & MAINTENANCE"_qs;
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
        QCOMPARE(state->shownCount(), rows);
        QCOMPARE(state->shownTitles().first(), first);
        QCOMPARE(state->shownTitles().last(), last);
        // A new state starts with no search, which is why the shown rows above stand for the whole
        // catalogue.
        QVERIFY(!state->searchMode());
        QVERIFY(state->searchText().isEmpty());
    }

    // The hint belongs to each catalogue: two use the French text, and da42 has its own, ending in
    // a single ellipsis character rather than three dots.
    void searchHints()
    {
        QCOMPARE(make(u"arretes"_qs)->searchHint(), u"Rechercher..."_qs);
        QCOMPARE(make(u"playlist"_qs)->searchHint(), u"Rechercher..."_qs);
        QCOMPARE(make(u"da42"_qs)->searchHint(), u"Search…"_qs);
    }

    // The count is exact, while the listed titles are only a sample that must be among the
    // results.
    void titleSearch_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("someTitles");
        // The query matches inside words and ignores case, so "CIR" finds both "Cir1575" and
        // "circulation".
        QTest::newRow("CIR anywhere, any case")
            << u"arretes"_qs << u"CIR"_qs << 14
            << QStringList{u"Cir1575 Aides visuelles Signalisations dans les aéroports"_qs,
                           u"Arr3282-13 Services de la circulation aérienne"_qs, u"Cir99-02 Approbation de l exploitation ETOPS"_qs};
        // Case is ignored for accented letters too: "É" in the query finds "é" in the title, which
        // a comparison limited to ASCII would miss.
        QTest::newRow("accented capitals") << u"arretes"_qs << u"DÉCRET"_qs << 1
                                           << QStringList{u"Décret2-61-161 Réglemenetation de l aéronautique civile"_qs};
        // A plain substring match: "annexe 1" is also the start of "ANNEXE 10" to "ANNEXE 19",
        // which leaves 20 of the 31 rows.
        QTest::newRow("annexe 1 and 10 to 19") << u"annexes"_qs << u"annexe 1"_qs << 20
                                               << QStringList{u"ANNEXE 1 LICENCES DU PERSONNEL"_qs,
                                                              u"ANNEXE 19 GESTION DE LA SECURITE"_qs};
        // The titles have lost their ".pdf" while the file names still have it, so zero results
        // show that only titles are searched.
        QTest::newRow("file name not searched") << u"annexes"_qs << u"pdf"_qs << 0 << QStringList{};
        QTest::newRow("underscores are gone") << u"arretes"_qs << u"_"_qs << 0 << QStringList{};
        QTest::newRow("empty query keeps all") << u"resumes"_qs << QString() << 12 << QStringList{u"SID"_qs};
        QTest::newRow("apostrophe") << u"resumes"_qs << u"l'air"_qs << 1 << QStringList{u"Regles de l'air IFR"_qs};
        QTest::newRow("da42 keeps all") << u"da42"_qs << u"da42"_qs << 6 << QStringList{u"DA42 HANDBOOK"_qs};
        QTest::newRow("da42 nothing") << u"da42"_qs << u"cessna"_qs << 0 << QStringList{};
        // The addresses in this catalogue are full of "%20"; a match here would mean that they are
        // searched as well.
        QTest::newRow("address not searched") << u"garmin"_qs << u"%20"_qs << 0 << QStringList{};
        QTest::newRow("garmin handouts") << u"garmin"_qs << u"handout"_qs << 3
                                         << QStringList{u"Handout Garmin G1000 Part 2 The System"_qs};
        QTest::newRow("da40 documents") << u"da40"_qs << u"ng"_qs << 4 << QStringList{u"DA40 NG AMM"_qs};
        QTest::newRow("power plant")
            << u"playlist"_qs << u"power plant"_qs << 7
            << QStringList{u"12 POWER PLANT GENERAL INFORMATION"_qs, u"18 POWER PLANT OIL SYSTEM"_qs};
        // "BAGGAGE COMPARTMENT" counts because "part" occurs inside the word.
        QTest::newRow("part") << u"playlist"_qs << u"part"_qs << 3
                              << QStringList{u"10 BAGGAGE COMPARTMENT"_qs, u"22 AVIONICS PART 1"_qs, u"23 AVIONICS PART 2"_qs};
        // The 13 are number 1, numbers 10 to 19, number 21, and number 22 because its title ends
        // in "PART 1".
        QTest::newRow("digit 1") << u"playlist"_qs << u"1"_qs << 13 << QStringList{u"21 STALL WARNING SYSTEM"_qs};
        // The space at the end is part of the query. "1 GENERAL INFO" stops before it and
        // "INFORMATION" goes on with a letter, so nothing matches; without the space, the next row
        // finds both.
        QTest::newRow("not trimmed") << u"playlist"_qs << u"info "_qs << 0 << QStringList{};
        QTest::newRow("untrimmed twin") << u"playlist"_qs << u"info"_qs << 2 << QStringList{u"1 GENERAL INFO"_qs};
        QTest::newRow("video address not searched") << u"playlist"_qs << u"mp4"_qs << 0 << QStringList{};
    }

    void titleSearch()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(QStringList, someTitles);
        const auto state = make(catalogue);
        // Taken before the query is set, as the reference for the order check below.
        const QStringList all = state->shownTitles();
        state->setSearchText(query);
        const QStringList shown = state->shownTitles();
        QCOMPARE(shown.size(), count);
        for (const QString& title : someTitles)
            QVERIFY2(shown.contains(title), qPrintable(title));
        // Catalogue order is kept.
        qsizetype last = -1;
        // Positions must rise strictly from -1, so a repeated title fails as well as a misplaced
        // one. A title missing from the full list gives -1 and fails too.
        for (const QString& title : shown) {
            const qsizetype at = all.indexOf(title);
            QVERIFY(at > last);
            last = at;
        }
    }

    void closingSearchRestoresTheFullList()
    {
        const auto state = make(u"da42"_qs);
        // Connected before the first toggle, so a signal sent on merely opening the search would
        // be counted.
        QSignalSpy shown(state.get(), &CatalogueScreenState::shownChanged);
        state->toggleSearch();
        QVERIFY(state->searchMode());
        state->setSearchText(u"nothing matches this"_qs);
        QCOMPARE(state->shownCount(), 0);
        state->toggleSearch();
        QVERIFY(!state->searchMode());
        QVERIFY(state->searchText().isEmpty());
        QCOMPARE(state->shownCount(), 6);
        // One change when the query empties the list and one when closing restores the six rows.
        // Clearing the text and leaving search mode must not each announce a change.
        QCOMPARE(shown.count(), 2);
    }

    // The expected addresses are written out in encoded form instead of calling encodeComponent,
    // so a mistake in that function cannot hide here.
    void addresses_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::newRow("annex, apostrophe kept")
            << u"annexes"_qs << u"ANNEXE 2 RÈGLES DE L'AIR"_qs
            << kRepo + u"documents/Annexes%20OACI/ANNEXE%202%20R%C3%88GLES%20DE%20L'AIR.pdf"_qs;
        QTest::newRow("annex, accent in the middle")
            << u"annexes"_qs << u"ANNEXE 13 ENQUÊTES SUR LES ACCIDENTS ET INCIDENTS D'AÈRONEF"_qs
            << kRepo + u"documents/Annexes%20OACI/ANNEXE%2013%20ENQU%C3%8ATES%20SUR%20LES%20ACCIDENTS%20ET%20INCIDENTS%20D'A%C3%88RONEF.pdf"_qs;
        // The title has a space where the file name has an underscore, so the address cannot be
        // rebuilt from the title: "d_exploitation" keeps its underscore while real spaces become
        // %20.
        QTest::newRow("regulation, underscore and double space")
            << u"arretes"_qs << u"Cir189-00 Manuels d exploitation et d activités de  travail aérien"_qs
            << kRepo + u"documents/Arretes/Cir189-00_Manuels%20d_exploitation%20et%20d_activit%C3%A9s%20de%20%20travail%20a%C3%A9rien.pdf"_qs;
        // The summaries lie directly below the repository base, without the "documents/" folder
        // used by the annexes and regulations.
        QTest::newRow("summary") << u"resumes"_qs << u"Regles de l'air IFR"_qs
                                 << kRepo + u"Resumes/Regles%20de%20l'air%20IFR.pdf"_qs;
        QTest::newRow("da42") << u"da42"_qs << u"STANDARDIZED BRIEFINGS - DA42"_qs
                              << kRepo + u"DA42%20VI/DOCUMENTS/STANDARDIZED%20BRIEFINGS%20-%20DA42.pdf"_qs;
        QTest::newRow("da40 in the repository") << u"da40"_qs << u"DA40 NG Checklist"_qs
                                                << kRepo + u"DA40%20NG/DOCUMENTS/DA40%20NG%20Checklist.pdf"_qs;
        // This catalogue draws on two servers: the checklist above comes from the repository, this
        // manual from the item server.
        QTest::newRow("da40 on the item server") << u"da40"_qs << u"DA40 NG AMM"_qs
                                                 << kItems + u"/15/items/da-40-ng-amm/DA40%20NG%20AMM.pdf"_qs;
        // The apostrophe is %27 here but stays plain in the annex row. As encodeComponent leaves
        // apostrophes alone, this spelling does not come from that function.
        QTest::newRow("garmin in the archive")
            << u"garmin"_qs << u"Garmin DA40 NG G1000 NXi Pilot's Guide"_qs
            << kArchive
                   + u"/download/garmin-da-40-ng-g-1000-nxi-pilots-guide/Garmin%20DA40%20NG%20G1000%20NXi%20Pilot%27s%20Guide.pdf"_qs;
        QTest::newRow("garmin in the repository")
            << u"garmin"_qs << u"Handout Garmin G1000 Part 1"_qs
            << kRepo + u"DA40%20NG/GARMIN/Handout%20Garmin%20G1000%20Part%201.pdf"_qs;
        QTest::newRow("first video, .ia.mp4") << u"playlist"_qs << u"1 GENERAL INFO"_qs
                                              << kArchive + u"/download/3-performance/1%20GENERAL%20INFO.ia.mp4"_qs;
        // Together with the next row this marks the boundary: video 10 is still in the first
        // folder and ends in ".ia.mp4", while video 11 is in the second and ends in ".mp4".
        QTest::newRow("tenth video") << u"playlist"_qs << u"10 BAGGAGE COMPARTMENT"_qs
                                     << kArchive + u"/download/3-performance/10%20BAGGAGE%20COMPARTMENT.ia.mp4"_qs;
        QTest::newRow("eleventh video, .mp4")
            << u"playlist"_qs << u"11 CANOPY, REAR DOOR AND CABIN"_qs
            << kArchive + u"/download/22-avionics-part-1/11%20CANOPY%2C%20REAR%20DOOR%20AND%20CABIN.mp4"_qs;
        QTest::newRow("last video")
            << u"playlist"_qs << u"24 AIRCRAFT HANDLING, CARE & MAINTENANCE"_qs
            << kArchive + u"/download/22-avionics-part-1/24%20AIRCRAFT%20HANDLING%2C%20CARE%20%26%20MAINTENANCE.mp4"_qs;
    }

    void addresses()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, title);
        QFETCH(QString, address);
        const auto state = make(catalogue);
        const int index = indexOfTitle(*state, title);
        // Checked first, so that a title not found is reported by name and -1 is not passed on as
        // a row.
        QVERIFY2(index >= 0, qPrintable(title));
        QCOMPARE(state->shownAddress(index), address);
    }

    // Row 0 of the filtered list is the flight plan, while row 0 of the full catalogue is
    // "Ar218-96 Programme et régime d examens ATPL". Using the tapped index on the full list would
    // open the wrong document.
    void pdfTapOpensTheViewerOnTheShownRow()
    {
        ArretesListScreenState state;
        state.setSearchText(u"plan de vol"_qs);
        QCOMPARE(state.shownCount(), 1);
        const PageRequest request = state.requestFor(0);
        QCOMPARE(request.url, QUrl(u"qrc:/qt/qml/Skyvane/screens/PdfViewerScreen.qml"_qs));
        QCOMPARE(request.properties.value(u"source"_qs).toString(),
                 kRepo + u"documents/Arretes/Arr1655-12_Plan%20de%20Vol.pdf"_qs);
        QCOMPARE(request.properties.value(u"title"_qs).toString(), u"Arr1655-12 Plan de Vol"_qs);
        // The viewer gets the source and title and nothing more.
        QCOMPARE(request.properties.size(), 2);
    }

    void videoTapPlaysTheShownList()
    {
        PlaylistScreenState state;
        state.setSearchText(u"power plant"_qs);
        // The query leaves videos 12 to 18, so row 2 is number 14.
        const PageRequest request = state.requestFor(2);
        QCOMPARE(request.url, QUrl(u"qrc:/qt/qml/Skyvane/screens/PlayerShell.qml"_qs));
        const QVariantMap& p = request.properties;
        QCOMPARE(p.value(u"title"_qs).toString(), u"14 POWER PLANT PROPELLER"_qs);
        QCOMPARE(p.value(u"url"_qs).toString(),
                 kArchive + u"/download/22-avionics-part-1/14%20POWER%20PLANT%20PROPELLER.mp4"_qs);
        // The index counts within the list handed to the player. In the full catalogue the same
        // video is at 13, which is outside this list of seven.
        QCOMPARE(p.value(u"index"_qs).toInt(), 2);
        const QStringList titles = p.value(u"playlistTitles"_qs).toStringList();
        const QStringList urls = p.value(u"playlistUrls"_qs).toStringList();
        QStringList expected;
        // Here n is the number that opens the title, one more than the row's position: video 12 is
        // at 11.
        for (int n = 12; n <= 18; ++n)
            expected << state.allRows().at(n - 1).title;
        QCOMPARE(titles, expected);
        QCOMPARE(urls.size(), 7);
        // The addresses must run parallel to the titles: i = 0 is row 11, video 12, and i = 6 is
        // row 17, video 18.
        for (int i = 0; i < urls.size(); ++i)
            QCOMPARE(urls.at(i), state.allRows().at(12 - 1 + i).address);
        // The player moves on through this list: after 18 it comes back to 12.
        QCOMPARE(titles.last(), u"18 POWER PLANT OIL SYSTEM"_qs);
        QCOMPARE(titles.first(), u"12 POWER PLANT GENERAL INFORMATION"_qs);
    }

    // Both rows expect the same results from bases with and without a final slash: exactly one
    // slash must separate base and path in either case.
    void baseAddressesAreJoinedCleanly_data()
    {
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("annex");
        QTest::addColumn<QString>("video");
        QTest::newRow("slash added to the repository")
            << u"https://raw.fixture.test/lib"_qs << u"https://archive.fixture.test"_qs
            << u"https://raw.fixture.test/lib/documents/Annexes%20OACI/ANNEXE%209%20FACILITATION.pdf"_qs
            << u"https://archive.fixture.test/download/3-performance/3%20PERFORMANCE.ia.mp4"_qs;
        QTest::newRow("archive slash not doubled")
            << u"https://raw.fixture.test/lib/"_qs << u"https://archive.fixture.test/"_qs
            << u"https://raw.fixture.test/lib/documents/Annexes%20OACI/ANNEXE%209%20FACILITATION.pdf"_qs
            << u"https://archive.fixture.test/download/3-performance/3%20PERFORMANCE.ia.mp4"_qs;
    }

    void baseAddressesAreJoinedCleanly()
    {
        QFETCH(QString, repository);
        QFETCH(QString, archive);
        QFETCH(QString, annex);
        QFETCH(QString, video);
        // Set before the two states are created, so they are built with the bases of this row.
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", repository.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", archive.toUtf8());
        AnnexesOaciListScreenState annexes;
        QCOMPARE(annexes.shownAddress(indexOfTitle(annexes, u"ANNEXE 9 FACILITATION"_qs)), annex);
        PlaylistScreenState playlist;
        // Positions start at zero, so 2 is the third video, "3 PERFORMANCE".
        QCOMPARE(playlist.shownAddress(2), video);
    }

    // The results fit one column for each full 200 of width, held between 2 and 8. So 599.9 gives
    // 2 and 600 gives 3; 300 would give 1 but is raised to 2, and 2000 would give 10 but is cut to
    // 8.
    void playlistColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1000") << 1000.0 << 5;
        QTest::newRow("300") << 300.0 << 2;
        QTest::newRow("2000") << 2000.0 << 8;
        QTest::newRow("just under 3") << 599.9 << 2;
        QTest::newRow("exactly 3") << 600.0 << 3;
        QTest::newRow("1799") << 1799.0 << 8;
        QTest::newRow("1400") << 1400.0 << 7;
        // A width of zero still gives two columns, so the grid has a usable count before it is
        // laid out.
        QTest::newRow("nothing yet") << 0.0 << 2;
    }

    void playlistColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        // Called on the class without a state, so the result depends on the width alone.
        QCOMPARE(PlaylistScreenState::columnsFor(width), columns);
    }
};

SKYVANE_TEST_MAIN(DocumentCataloguesTest)
#include "tst_document_catalogues.moc"
