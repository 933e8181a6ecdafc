// The aerodrome table, its search, the chart labels and addresses, and the two screens as a
// user drives them, down to a chart opened in the PDF viewer from a loopback document server.
#include "aerodromes/Aerodrome.h"
#include "aerodromes/AerodromeChartsScreenState.h"
#include "aerodromes/AerodromesScreenState.h"
#include "core/AppServices.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "pdf/PdfViewerScreenState.h"
#include "PdfFixture.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QQuickItem>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// The category titles, numbered as the chart lists below use them.
const QStringList kTitles{
    u"Carte d’atterrissage à vue – OACI"_s,
    u"Carte d’approche à vue"_s,
    u"Carte d’aérodrome"_s,
    u"Carte de stationnement et d’accostage d’aéronef"_s,
    u"Carte des mouvements à la surface"_s,
    u"Carte d’approche à vue – OACI"_s,
    u"Carte régionale (CTR & TMA)"_s,
    u"Cartes de départ normalisées aux instruments (SID) – OACI"_s,
    u"Cartes d’arrivée normalisées aux instruments (STAR) – OACI"_s,
    u"Cartes d’approche aux instruments – OACI"_s,
    u"ATC surveillance minimum altitude chart - OACI"_s,
    u"Carte d’aérodrome / Hélistation – OACI"_s,
    u"Carte de stationnement et d’accostage d’aéronef – OACI"_s,
    u"Carte des mouvements à la surface de l’aérodrome – OACI"_s,
    u"Carte d’obstacles d’aérodrome – OACI – Type A"_s,
    u"Carte topographique pour approche de précision – OACI"_s,
    u"Voies de circulation des services de la circulation aérienne"_s,
};

// Each aerodrome: code, name, number of categories and files, and its charts as title number
// and file names without ".pdf", categories split by ";", files by ",".
struct TableRow {
    // The rows use UTF-16 literals, which keep the accents and typographic apostrophes of the
    // names and need no QString built at start-up. tableRows() converts them with fromUtf16().
    const char16_t* icao;
    const char16_t* name;
    // This count and the next repeat what the charts text already says. tableRows() compares them
    // with the parsed text, so a slip in a row shows up as such.
    int categories;
    int files;
    // In "8 AD2GMAD31_1_1, AD2GMAD31_1_2" the number 8 is the eighth title and two files follow. A
    // file name may itself hold a blank, as "AD2 GMMB-15" does, so just the first blank of a
    // category separates number and files.
    const char16_t* charts;
};
// The order of rows, of categories and of files is part of what is tested. tableRows() compares by
// position, so a row moved here fails even if its content is right.
const TableRow kTable[] = {
    {u"GMAD", u"AGADIR Al Massira", 11, 18,
     u"1 AD2GMAD11; 2 AD2GMAD13; 3 AD2GMAD15; 4 AD2GMAD17; 5 AD2GMAD18; 6 AD2GMAD43; 7 AD2GMAD29; 8 AD2GMAD31_1_1, AD2GMAD31_1_2; 9 AD2GMAD33_1_1, AD2GMAD33_1_2; 10 AD2GMAD35_2, AD2GMAD39_1_1, AD2GMAD39_1_2, AD2GMAD39_1_3, AD2GMAD39_2_1, AD2GMAD39_2_2; 11 AD2GMAD49"},
    {u"GMAG", u"GUELMIME", 7, 9,
     u"12 AD2GMAG15; 13 AD2GMAG17; 14 AD2GMAG19; 15 AD2GMAG21; 16 AD2GMAG25; 6 AD2GMAG43; 10 AD2GMAG39_1, AD2GMAG39_2, AD2GMAG39_3"},
    {u"GMAT", u"TAN-TAN Plage Blanche", 7, 8,
     u"12 AD2GMAT15; 13 AD2GMAT17; 14 AD2GMAT19; 15 AD2GMAT21; 16 AD2GMAT25; 6 AD2GMAT43; 10 AD2GMAT39-1, AD2GMAT39-2"},
    {u"GMAZ", u"ZAGORA", 5, 5,
     u"12 AD2GMAZ15; 13 AD2GMAZ17; 14 AD2GMAZ19; 15 AD2GMAZ21; 6 AD2GMAZ43"},
    {u"GMFB", u"BOUARFA", 6, 8,
     u"12 AD2GMFB15; 13 AD2GMFB17; 14 AD2GMFB19; 15 AD2GMFB21; 6 AD2GMFB-43; 10 AD2GMFB39-1, AD2GMFB39-2, AD2GMFB39-3"},
    {u"GMFF", u"FES/Saïss", 10, 15,
     u"12 AD2GMFF15; 13 AD2GMFF17; 14 AD2GMFF19; 15 AD2GMFF20, AD2GMFF21; 16 AD2GMFF23, AD2GMFF25; 7 AD2GMFF29; 8 AD2GMFF31-1, AD2GMFF31-2; 9 AD2GMFF33-1, AD2GMFF33-2; 10 AD2GMFF35-2, AD2GMFF37-2; 6 AD2GMFF43"},
    {u"GMFI", u"IFRANE", 9, 11,
     u"12 AD2GMFI15; 13 AD2GMFI17; 14 AD2GMFI19; 15 AD2GMFI21; 16 AD2GMFI25; 6 AD2GMFI43; 8 AD2GMFI32-1, AD2GMFI32-2; 9 AD2GMFI34-1; 10 AD2GMFI41-1, AD2GMFI41-2"},
    {u"GMFK", u"ERRACHIDIA/Moulay Ali Cherif", 7, 10,
     u"1 AD2GMFK11; 2 AD2GMFK13; 14 AD2GMFK19; 15 AD2GMFK21; 16 AD2GMFK25; 6 AD2GMFK43; 10 AD2GMFK39-1, AD2GMFK39-2, AD2GMFK39-3, AD2GMFK39-4"},
    {u"GMFO", u"OUJDA/Angads", 10, 23,
     u"12 AD2GMFO15; 13 AD2GMFO17; 14 AD2GMFO19; 15 AD2GMFO21, AD2GMFO23; 16 AD2GMFO25, AD2GMFO27; 7 AD2GMFO29; 8 AD2GMFO31-1, AD2GMFO31-3, AD2GMFO32-4; 9 AD2GMFO33-1-1, AD2GMFO33-1-2, AD2GMFO33-3, AD2GMFO34-4-1, AD2GMFO34-4-2; 10 AD2GMFO37-2, AD2GMFO39-1-1, AD2GMFO39-1-2, AD2GMFO39-2-1, AD2GMFO39-2-2, AD2GMFO41-4; 6 AD2GMFO43"},
    {u"GMMB", u"BENSLIMANE", 7, 8,
     u"12 AD2 GMMB-15; 13 AD2 GMMB-17; 14 AD2 GMMB-19; 15 AD2 GMMB-21; 16 AD2 GMMB-27; 6 AD2 GMMB-43; 10 AD2 GMMB-41-1, AD2 GMMB-41-2"},
    {u"GMMD", u"BÉNI MELLAL", 6, 9,
     u"12 AD2GMMD15; 13 AD2GMMD17; 14 AD2GMMD19; 15 AD2GMMD21; 6 AD2GMMD43; 10 AD2GMMD-41-1, AD2GMMD-41-2, AD2GMMD39-1-1, AD2GMMD39-1-2"},
    {u"GMME", u"RABAT/SALÉ", 10, 17,
     u"12 AD2GMME15; 13 AD2GMME17; 14 AD2GMME19; 15 AD2GMME21; 16 AD2GMME25; 7 AD2GMME29; 8 AD2GMME31-1, AD2GMME31-2, AD2GMME31-3, AD2GMME31-4; 9 AD2GMME33-2, AD2GMME35-1; 10 AD2GMME39-1-1, AD2GMME39-2-1, AD2GMME39-3, AD2GMME39-4; 6 AD2GMME43"},
    {u"GMMH", u"DAKHLA", 8, 11,
     u"12 AD2GMMH15; 13 AD2GMMH17; 14 AD2GMMH19; 15 AD2GMMH21; 16 AD2GMMH25; 7 AD2GMMH29; 10 AD2GMMH39_1, AD2GMMH39_2, AD2GMMH41-1, AD2GMMH41-2; 6 AD2GMMH43"},
    {u"GMMI", u"ESSAOUIRA/Mogador", 9, 13,
     u"12 AD2GMMI15; 13 AD2GMMI17; 14 AD2GMMI19; 15 AD2GMMI21; 16 AD2GMMI25; 6 AD2GMMI43; 8 AD2GMMI31-1, AD2GMMI31-2; 9 AD2GMMI33-1, AD2GMMI33-2; 10 AD2GMMI39-1, AD2GMMI39-2, AD2GMMI39-3"},
    {u"GMML", u"LAAYOUNE/Hassan 1er", 8, 10,
     u"12 AD2GMML15; 13 AD2GMML17; 14 AD2GMML19; 15 AD2GMML21; 16 AD2GMML23; 6 AD2GMML43; 7 AD2GMML29; 10 AD2GMML39-1, AD2GMML39-2, AD2GMML41-1"},
    {u"GMMN", u"CASABLANCA/Mohammed V", 11, 31,
     u"12 AD2GMMN15; 13 AD2GMMN17; 14 AD2GMMN19; 15 AD2GMMN21, AD2GMMN23; 16 AD2GMMN25, AD2GMMN27; 7 AD2GMMN29; 8 AD2GMMN31.1-1, AD2GMMN31.2-1; 9 AD2GMMN33.1-1, AD2GMMN33.2-1; 10 AD2GMMN33.1-2, AD2GMMN33.2-2, AD2GMMN35.1-1, AD2GMMN35.1-2, AD2GMMN35.1-3, AD2GMMN35.1-4, AD2GMMN35.2-1, AD2GMMN35.2-2, AD2GMMN39.1-1, AD2GMMN39.2-2, AD2GMMN39.2-3, AD2GMMN39.2-4, AD2GMMN39.2-5, AD2GMMN39.2-6, AD2GMMN39-3, AD2GMMN39-4, AD2GMMN39-5; 6 AD2GMMN43; 17 AD2GMMN49"},
    {u"GMMT", u"CASABLANCA/TIT MELLIL", 5, 5,
     u"12 AD2GMMT15; 13 AD2GMMT17; 14 AD2GMMT19; 15 AD2GMMT21; 6 AD2GMMT43"},
    {u"GMMW", u"NADOR/El Aroui", 10, 16,
     u"12 AD2GMMW15; 13 AD2GMMW17; 14 AD2GMMW19; 15 AD2GMMW21; 16 AD2GMMW23; 6 AD2GMMW43; 7 AD2GMMW29; 8 AD2GMMW31-1, AD2GMMW31-2; 9 AD2GMMW33-1, AD2GMMW33-2; 10 AD2GMMW39.1, AD2GMMW39.2, AD2GMMW39-3, AD2GMMW41_1, AD2GMMW41_2"},
    {u"GMMX", u"MARRAKECH/Ménara", 11, 20,
     u"12 AD2GMMX15; 13 AD2GMMX17; 14 AD2GMMX19; 15 AD2GMMX21; 16 AD2GMMX25; 6 AD2GMMX43; 7 AD2GMMX29; 8 AD2GMMX31-1, AD2GMMX31-2; 9 AD2GMMX33-1, AD2GMMX33-2, AD2GMMX34-1, AD2GMMX34-2; 10 AD2GMMX39-1-1, AD2GMMX39-1-2, AD2GMMX39-2, AD2GMMX39-3, AD2GMMX41-1, AD2GMMX41-2; 17 AD2GMMX49"},
    {u"GMMZ", u"OUARZAZATE", 9, 13,
     u"12 AD2GMMZ15; 13 AD2GMMZ17; 14 AD2GMMZ19; 15 AD2GMMZ21; 16 AD2GMMZ25; 6 AD2GMMZ43; 7 AD2GMMZ29; 9 AD2GMMZ33, AD2GMMZ34_1, AD2GMMZ35_1; 10 AD2GMMZ37-3, AD2GMMZ39_1, AD2GMMZ41_1"},
    {u"GMTA", u"AL HOCEIMA/Chérif El Idrissi", 7, 11,
     u"12 AD2GMTA-15; 13 AD2GMTA-17; 14 AD2GMTA-19; 15 AD2GMTA-21; 16 AD2GMTA-25; 6 AD2GMTA-43; 10 AD2GMTA39-1, AD2GMTA39-2, AD2GMTA39-3, AD2GMTA39-4, AD2GMTA39-5"},
    {u"GMTN", u"TETOUAN/Saniat R’mel", 6, 11,
     u"12 AD2GMTN15; 13 AD2GMTN17; 14 AD2GMTN19; 15 AD2GMTN21; 6 AD2GMTN43; 10 AD2GMTN35-1, AD2GMTN37-2, AD2GMTN37-3, AD2GMTN37-4, AD2GMTN39_5, AD2GMTN39_6"},
    {u"GMTT", u"TANGER/Ibn Batouta", 10, 15,
     u"12 AD2GMTT15; 13 AD2GMTT17; 14 AD2GMTT19; 15 AD2GMTT21; 16 AD2GMTT25; 6 AD2GMTT43; 7 AD2GMTT29; 8 AD2GMTT31-1, AD2GMTT31-2; 9 AD2GMTT33-1, AD2GMTT35-1-1, AD2GMTT35-1-2, AD2GMTT35-2; 10 AD2GMTT39-1, AD2GMTT39-2"},
};

} // namespace

// Covers the feature in three layers: the table and its pure functions, the two screen states
// without any page, and the pages in a window. The table takes its base address from the
// environment, so the document server and the variable must be ready before the first call of
// aerodromes(). Preferences and theme are made anew for each test, and a window is made by the
// tests that need one.
class AerodromesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // It lives as long as the test object, because its address ends up in every chart address of
    // the shared table.
    HttpFixtureServer documents;  // the document repository
    // Declared before the theme, which is given a plain pointer to it. Members are destroyed in
    // reverse order, so the window goes first, then the theme, then the store.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    // Null until chartOpensInTheViewer() shows a navigator. The other page tests load their page
    // directly into the harness.
    RootNavigator* nav = nullptr;

    // The port belongs to this run, so expected addresses are built from here and not written out.
    // The closing slash matters, since "documents/aerodromes/" is appended as it is.
    QString repository() const { return documents.url(u"/repo/"_s).toString(); }

    // Returns a reference into the shared table, not a copy. An unknown code ends the whole
    // program through qFatal(), so callers have no failure to handle and no return is needed after
    // the loop.
    static const Aerodrome& row(const QString& icao)
    {
        for (const Aerodrome& aerodrome : aerodromes())
            if (aerodrome.icao == icao)
                return aerodrome;
        qFatal("no aerodrome %s", qPrintable(icao));
    }

    // Keeps the order of the rows, so comparing the result checks the order of the list as well as
    // its content.
    static QStringList names(const AerodromeList& list)
    {
        QStringList out;
        for (const Aerodrome& aerodrome : list.rows())
            out.append(aerodrome.name);
        return out;
    }

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }
    // Waits until the page has stopped sliding and fading, then for one more frame, so that a
    // click computed from an item's position lands on it. Null when there is no page or it does
    // not come to rest within the default time of the wait.
    QQuickItem* settled(QQuickItem* page)
    {
        if (!page || !QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }))
            return nullptr;
        harness->waitForFrame();
        return page;
    }
    // Sends one key click per character to the window, so the field meant to receive them must
    // have the focus. The conversion to Latin-1 limits it to characters of that set.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(&harness->view, c.toLatin1());
    }
    // The check comes before the centre is computed. With a null item it records the failure and
    // leaves this helper, while the calling test goes on.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }

private slots:
    void initTestCase()
    {
        // Read once, at the table's first use.
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", repository().toUtf8());
    }

    void init()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        // The pages obtain the theme through AppServices, so it is provided before a test loads
        // one.
        AppServices::instance()->provide(theme.get());
    }

    void cleanup()
    {
        // Tests of the table and of the states make no harness, so there may be nothing to check
        // or close.
        if (harness) {
            QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
            harness.reset();
        }
    }

    // Checks the whole table by its totals and by rules that hold for each address, where
    // tableRows() compares it entry by entry.
    void tableHoldsEveryAerodromeAndChart()
    {
        const QList<Aerodrome>& table = aerodromes();
        QCOMPARE(table.size(), 23);
        QCOMPARE(table.first().icao, u"GMAD"_s);
        QCOMPARE(table.last().icao, u"GMTT"_s);
        qsizetype categories = 0, files = 0;
        for (const Aerodrome& aerodrome : table) {
            QVERIFY(!aerodrome.charts.isEmpty());
            categories += aerodrome.charts.size();
            for (const AerodromeChart& chart : aerodrome.charts) {
                // A category without a file would be a title with nothing to open, so it is not
                // allowed. The message names the aerodrome and the category at fault.
                QVERIFY2(!chart.urls.isEmpty(), qPrintable(aerodrome.icao + u' ' + chart.title));
                files += chart.urls.size();
                for (const QString& url : chart.urls) {
                    // The prefix stops after "AD2", which accepts both "AD2GMAD11.pdf" and "AD2
                    // GMMB-15.pdf".
                    QVERIFY2(url.startsWith(repository() + u"documents/aerodromes/AD2"_s) && url.endsWith(u".pdf"_s),
                             qPrintable(url));
                    // The code has to occur in the address, which catches a chart filed under the
                    // wrong aerodrome.
                    QVERIFY2(url.contains(aerodrome.icao), qPrintable(url));
                }
            }
        }
        // These totals are the sums of the two count columns of kTable: 11 + 7 + 7 and so on to
        // 189 categories, 18 + 9 + 8 and so on to 297 files. A change of the table has to change
        // both places.
        QCOMPARE(categories, 189);
        QCOMPARE(files, 297);
        // The table is made once and shared.
        QCOMPARE(&aerodromes(), &table);
    }

    // Row by row, in order: code, name, every category's title and every file's address.
    void tableRows_data()
    {
        QTest::addColumn<int>("index");
        // The index alone is passed on and the row is named by its code, so a failure says which
        // aerodrome is wrong.
        for (int i = 0; i < int(std::size(kTable)); ++i)
            QTest::newRow(QString::fromUtf16(kTable[i].icao).toUtf8()) << i;
    }

    void tableRows()
    {
        QFETCH(int, index);
        const TableRow& expected = kTable[index];
        // Compared before at(index), which keeps the access in range and also catches an aerodrome
        // that kTable lacks.
        QCOMPARE(aerodromes().size(), qsizetype(std::size(kTable)));
        const Aerodrome& aerodrome = aerodromes().at(index);
        QCOMPARE(aerodrome.icao, QString::fromUtf16(expected.icao));
        QCOMPARE(aerodrome.name, QString::fromUtf16(expected.name));
        const QStringList categories = QString::fromUtf16(expected.charts).split(u"; "_s);
        // Checks the expected text against its own count before the table is judged by it. The
        // next check makes both lists equally long, so one index serves both in the loop.
        QCOMPARE(categories.size(), expected.categories);
        QCOMPARE(aerodrome.charts.size(), qsizetype(expected.categories));
        int files = 0;
        for (qsizetype c = 0; c < categories.size(); ++c) {
            // For "12 AD2 GMMB-15" the first blank is at 2: left(2) gives the number 12 and mid(3)
            // gives "AD2 GMMB-15" with its own blank intact.
            const qsizetype blank = categories.at(c).indexOf(u' ');
            const AerodromeChart& chart = aerodrome.charts.at(c);
            // Numbers start at 1 and the list at 0, so 12 reads kTitles.at(11).
            QCOMPARE(chart.title, kTitles.at(categories.at(c).left(blank).toInt() - 1));
            QStringList urls;
            for (const QString& file : categories.at(c).mid(blank + 1).split(u", "_s))
                urls.append(repository() + u"documents/aerodromes/"_s + file + u".pdf"_s);
            // Whole lists are compared, so the order of the files counts too.
            QCOMPARE(chart.urls, urls);
            files += int(urls.size());
        }
        QCOMPARE(files, expected.files);
    }

    void tableKeepsItsOddities()
    {
        // Two titles that differ only by their ending are two categories.
        for (const QString& icao : {u"GMAD"_s, u"GMFK"_s}) {
            QStringList titles;
            for (const AerodromeChart& chart : row(icao).charts)
                titles.append(chart.title);
            QVERIFY(titles.contains(u"Carte d’approche à vue"_s));
            QVERIFY(titles.contains(u"Carte d’approche à vue – OACI"_s));
        }
        // The table keeps the blank as it is. It becomes %20 later, in encodedAddress(), so
        // encoding it here would encode it twice.
        QCOMPARE(row(u"GMMB"_s).charts.first().urls, QStringList{repository() + u"documents/aerodromes/AD2 GMMB-15.pdf"_s});
        // Listed order, not a sorted one.
        const AerodromeChart& approaches = row(u"GMAD"_s).charts.at(9);
        QCOMPARE(approaches.title, u"Cartes d’approche aux instruments – OACI"_s);
        QVERIFY(approaches.urls.first().endsWith(u"AD2GMAD35_2.pdf"_s));
        QCOMPARE(row(u"GMMN"_s).charts.size(), 11);
        // The same title stood at position 9 for GMAD and stands at 8 here. Each aerodrome has its
        // own order of categories, so a position found for one says nothing about another.
        QCOMPARE(row(u"GMMN"_s).charts.at(8).title, u"Cartes d’approche aux instruments – OACI"_s);
        QCOMPARE(row(u"GMMN"_s).charts.at(8).urls.size(), 17);
        QCOMPARE(row(u"GMTN"_s).name, u"TETOUAN/Saniat R’mel"_s);
        QCOMPARE(row(u"GMMN"_s).charts.last().title, u"Voies de circulation des services de la circulation aérienne"_s);
    }

    // The charts page receives its aerodrome as the map made from toJson(), so whatever is lost on
    // this way would be missing on the page.
    void jsonRoundTrip()
    {
        const Aerodrome& gmmn = row(u"GMMN"_s);
        const Aerodrome back = Aerodrome::fromJson(gmmn.toJson());
        QCOMPARE(back.icao, gmmn.icao);
        QCOMPARE(back.name, gmmn.name);
        // Equal sizes are established first, so the loop can use one index on both lists.
        QCOMPARE(back.charts.size(), gmmn.charts.size());
        for (qsizetype i = 0; i < back.charts.size(); ++i) {
            QCOMPARE(back.charts.at(i).title, gmmn.charts.at(i).title);
            QCOMPARE(back.charts.at(i).urls, gmmn.charts.at(i).urls);
        }
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // Eleven aerodromes match by code, since none of these names holds "gmm". They are
        // expected in table order, not sorted by name.
        QTest::newRow("gmm") << u"gmm"_s
                             << QStringList{u"BENSLIMANE"_s, u"BÉNI MELLAL"_s, u"RABAT/SALÉ"_s, u"DAKHLA"_s,
                                            u"ESSAOUIRA/Mogador"_s, u"LAAYOUNE/Hassan 1er"_s, u"CASABLANCA/Mohammed V"_s,
                                            u"CASABLANCA/TIT MELLIL"_s, u"NADOR/El Aroui"_s, u"MARRAKECH/Ménara"_s,
                                            u"OUARZAZATE"_s};
        QTest::newRow("casa") << u"casa"_s << QStringList{u"CASABLANCA/Mohammed V"_s, u"CASABLANCA/TIT MELLIL"_s};
        QTest::newRow("GMFF") << u"GMFF"_s << QStringList{u"FES/Saïss"_s};
        QTest::newRow("gmff") << u"gmff"_s << QStringList{u"FES/Saïss"_s};
        // Case is ignored for accented letters too, so "é" finds the É of SALÉ. The accent itself
        // counts: OUARZAZATE, with a plain E, is not among the results.
        QTest::newRow("é") << u"é"_s
                           << QStringList{u"BÉNI MELLAL"_s, u"RABAT/SALÉ"_s, u"MARRAKECH/Ménara"_s,
                                          u"AL HOCEIMA/Chérif El Idrissi"_s};
        // The blank is part of the search here and is not trimmed. No code or name contains "gmmn
        // " with it, so nothing is left.
        QTest::newRow("code and a space") << u"gmmn "_s << QStringList{};
        QTest::newRow("nothing") << u"zzz"_s << QStringList{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        AerodromesScreenState state;
        state.setSearchText(text);
        QCOMPARE(names(*state.shown()), shown);
        // An empty text brings back the full table, which shows that a search filters the rows
        // without losing them.
        state.setSearchText(QString());
        QCOMPARE(state.shown()->rowCount(), 23);
    }

    void searchCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("among");
        // The seven are four by code (GMAD, GMAG, GMAT, GMAZ) and three by name (BENSLIMANE,
        // MARRAKECH, AL HOCEIMA). AGADIR Al Massira matches both ways and is counted once.
        QTest::newRow("ma: by code") << u"ma"_s << 7 << u"GUELMIME"_s;
        QTest::newRow("ma: by name") << u"ma"_s << 7 << u"MARRAKECH/Ménara"_s;
        // A single blank is a search like any other and finds the eleven names that contain one.
        QTest::newRow("a space") << u" "_s << 11 << u"TAN-TAN Plage Blanche"_s;
        QTest::newRow("fes") << u"fes"_s << 1 << u"FES/Saïss"_s;
    }

    void searchCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, among);
        AerodromesScreenState state;
        state.setSearchText(text);
        QCOMPARE(state.shown()->rowCount(), count);
        QVERIFY(names(*state.shown()).contains(among));
    }

    // The label is the last part of the address without ".pdf" and with underscores turned into
    // blanks. The encoded address is what the viewer receives, and it keeps the underscores.
    void chartLabelsAndAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("encoded");
        const QString base = u"https://raw.example.test/lib/documents/aerodromes/"_s;
        QTest::newRow("underscores") << base + u"AD2GMAD31_1_1.pdf"_s << u"AD2GMAD31 1 1"_s
                                     << base + u"AD2GMAD31_1_1.pdf"_s;
        QTest::newRow("space") << base + u"AD2 GMMB-41-1.pdf"_s << u"AD2 GMMB-41-1"_s
                               << base + u"AD2%20GMMB-41-1.pdf"_s;
        QTest::newRow("dots") << base + u"AD2GMMN31.1-1.pdf"_s << u"AD2GMMN31.1-1"_s << base + u"AD2GMMN31.1-1.pdf"_s;
        // The accented letter is encoded as its two UTF-8 bytes, so é becomes %C3%A9.
        QTest::newRow("accent") << base + u"Carte é.pdf"_s << u"Carte é"_s << base + u"Carte%20%C3%A9.pdf"_s;
        // A percent sign in a name is an ordinary character and becomes %25. Left alone, it would
        // be read as the start of an escape.
        QTest::newRow("percent") << base + u"100%.pdf"_s << u"100%"_s << base + u"100%25.pdf"_s;
        // Characters that give an address its structure, such as ? & = and #, pass unchanged.
        // Encoded, they would turn the query and the fragment into part of the path.
        QTest::newRow("delimiters stay") << u"http://127.0.0.1:8080/a/b?c=d&e=f#g"_s << u"b?c=d&e=f#g"_s
                                         << u"http://127.0.0.1:8080/a/b?c=d&e=f#g"_s;
    }

    void chartLabelsAndAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, label);
        QFETCH(QString, encoded);
        QCOMPARE(AerodromeCharts::label(url), label);
        QCOMPARE(AerodromeCharts::encodedAddress(url), encoded);
    }

    // A key joins both positions in one number, category times 1000 plus chart. The sixth chart of
    // the tenth category is 9 * 1000 + 5 = 9005, and the very first chart is 0.
    void chartKeys()
    {
        AerodromeChartsScreenState state;
        state.setAerodrome(row(u"GMAD"_s));
        AerodromeCategoryList* categories = state.categories();
        QCOMPARE(categories->rowCount(), 11);
        const QVariantList charts = categories->data(categories->index(9), AerodromeCategoryList::ChartsRole).toList();
        QCOMPARE(charts.size(), 6);
        QCOMPARE(charts.at(0).toMap().value(u"label"_s).toString(), u"AD2GMAD35 2"_s);
        QCOMPARE(charts.at(5).toMap().value(u"key"_s).toInt(), 9005);
        QCOMPARE(categories->data(categories->index(0), AerodromeCategoryList::ChartsRole).toList().first().toMap().value(u"key"_s).toInt(), 0);
    }

    // Moving from one row to the next can deliver the entry of the new row before the exit of the
    // old one. An exit therefore counts only if it names the row that is highlighted now.
    void hoverFollowsThePointer()
    {
        AerodromesScreenState list;
        list.enter(2);
        list.enter(3);
        list.leave(2);  // late: the new row keeps its highlight
        QCOMPARE(list.hoveredIndex(), 3);
        // The hovered position stays a position when the list changes.
        list.setSearchText(u"casa"_s);
        QCOMPARE(list.hoveredIndex(), 3);
        list.leave(3);
        QCOMPARE(list.hoveredIndex(), -1);

        AerodromeChartsScreenState charts;
        // The key 1002 is the third chart of the second category. Afterwards -1 stands for no
        // chart, since 0 is a real key.
        charts.enter(1002);
        charts.leave(1002);
        QCOMPARE(charts.hoveredKey(), -1);
    }

    // The card under the pointer grows inside its list: no edge of it is cut off by the list's
    // clip, in the program's window.
    void aHoveredCardStaysWhole_data()
    {
        QTest::addColumn<bool>("charts");     // the charts of an aerodrome, else the list
        QTest::addColumn<QString>("card");
        QTest::newRow("first aerodrome") << false << u"aerodrome:GMAD"_s;
        QTest::newRow("first chart of GMMN") << true << u"chart:AD2GMMN15"_s;
    }

    // Loads one of the two pages, puts the pointer on its first card and compares the enlarged
    // card with the area its list lets through. The first card is the one nearest to the upper
    // edge of that area.
    void aHoveredCardStaysWhole()
    {
        QFETCH(bool, charts);
        QFETCH(QString, card);
        harness = std::make_unique<QmlHarness>();
        // The aerodrome goes in as a plain map, the same form that jsonRoundTrip() checks.
        QQuickItem* page = charts ? harness->load(Pages::url(Page::AerodromeCharts), {{u"aerodrome"_s, row(u"GMMN"_s).toJson().toVariantMap()}})
                                  : harness->load(Pages::url(Page::Aerodromes));
        QVERIFY(page);
        harness->view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        QVERIFY(harness->waitForFrame());
        QQuickItem* item = findItem(page, card);
        QVERIFY(item);
        QTest::mouseMove(&harness->view, centreOf(item));
        // The growth is awaited to its end. A rectangle taken sooner would be smaller than the
        // final one and could pass wrongly.
        QTRY_COMPARE(item->scale(), 1.03);
        QQuickItem* list = item->parentItem();
        // Climbs from the card to the nearest ancestor that clips, so the test does not depend on
        // how many items lie between the two.
        while (list && !list->clip())
            list = list->parentItem();
        QVERIFY(list);
        const QRectF clip = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        // Mapping to the scene includes the card's scale, so a card 200 wide gives 206 here. Both
        // rectangles are now in the same coordinates, and touching edges still count as inside.
        const QRectF grown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(clip.contains(grown), qPrintable(u"%1,%2 %3x%4 outside %5,%6 %7x%8"_s.arg(grown.x()).arg(grown.y())
            .arg(grown.width()).arg(grown.height()).arg(clip.x()).arg(clip.y()).arg(clip.width()).arg(clip.height())));
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
    }

    // The wheel scrolls the charts wherever the pointer stands on the page, beside the
    // centred column as over it.
    void theWheelScrollsTheChartsAnywhere()
    {
        harness = std::make_unique<QmlHarness>();
        QQuickItem* page = harness->load(Pages::url(Page::AerodromeCharts), {{u"aerodrome"_s, row(u"GMMN"_s).toJson().toVariantMap()}});
        QVERIFY(page);
        harness->view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        QVERIFY(harness->waitForFrame());
        QQuickItem* list = findItem(page, u"categoryList"_s);
        QVERIFY(list);
        const QQuickItem* first = findItem(page, u"chart:AD2GMMN15"_s);
        QVERIFY(first);
        const double columnLeft = first->mapToScene(QPointF(0, 0)).x();
        // The wheel is turned at x = 24. This margin makes sure that the point lies beside the
        // column, as otherwise the test would prove nothing new.
        QVERIFY(columnLeft > 60);
        const double before = list->property("contentY").toDouble();
        // Beside the column, half-way down the window.
        const QPointF at(24, harness->view.height() / 2.0);
        // A usual wheel notch is 120 units, so -360 is three notches, and the minus sign scrolls
        // towards the end of the list. The pixel delta is left empty, as with a plain mouse wheel.
        QWheelEvent wheel(at, harness->view.mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&harness->view, &wheel);
        // The movement may be animated, so the position is polled. The margin of 50 rules out a
        // tiny shift being taken for a scroll.
        QTRY_VERIFY(list->property("contentY").toDouble() > before + 50);
    }

    // The map has no entry for charts at all, not even an empty list. The page must still show the
    // name and the notice, and cleanup() makes sure that it does so without a QML warning.
    void aerodromeWithoutChartsSaysSo()
    {
        harness = std::make_unique<QmlHarness>();
        QQuickItem* page = harness->load(Pages::url(Page::AerodromeCharts),
                                         {{u"aerodrome"_s, QVariantMap{{u"icao"_s, u"GMXX"_s}, {u"name"_s, u"NOWHERE"_s}}}});
        QVERIFY(page);
        QVERIFY(findText(page, u"NOWHERE"_s));
        QQuickItem* empty = findText(page, u"No charts available for this aerodrome."_s);
        QVERIFY(empty && empty->isVisible());
    }

    // From the documents hub to a chart of BENSLIMANE shown in the viewer.
    void chartOpensInTheViewer()
    {
        // Two pages, so the page count at the end shows that this document was opened.
        const QByteArray pdf = PdfFixture::numbered(2);
        // The route is registered with a plain blank, while the request will carry %20. The server
        // has to match the two.
        documents.addRoute("GET", u"/repo/documents/aerodromes/AD2 GMMB-19.pdf"_s,
                           HttpFixtureServer::Response().withHeader("Content-Type", "application/pdf").withBody(pdf));
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        nav->push(pageNamed(u"UpcomingScreen"_s), {{u"title"_s, u"Accueil"_s}});
        nav->push(pageNamed(u"DocumentsScreen"_s));
        QQuickItem* hub = settled(top());
        QVERIFY(hub);
        click(findItem(hub, u"card:AERODROMES"_s));
        QQuickItem* list = settled(top());
        QVERIFY(list && list != hub);
        QCOMPARE(urlOf(list), Pages::url(Page::Aerodromes));
        QVERIFY(findText(list, u"Aérodromes"_s));

        QQuickItem* field = findItem(list, u"searchField"_s);
        click(field);
        // Keys go to the item that has the focus, so typing before this point could lose the first
        // letters.
        QTRY_VERIFY(field->hasActiveFocus());
        type(u"gmmb"_s);
        auto* listState = list->findChild<AerodromesScreenState*>();
        QVERIFY(listState);
        QTRY_COMPARE(names(*listState->shown()), QStringList{u"BENSLIMANE"_s});
        // The rows have changed, and the card needs a frame to reach its new place before the
        // pointer is sent to its centre.
        QVERIFY(harness->waitForFrame());
        QQuickItem* card = findItem(list, u"aerodrome:GMMB"_s);
        QVERIFY(card);
        QTest::mouseMove(&harness->view, centreOf(card));
        // BENSLIMANE is tenth in the table but alone in the filtered list. The hovered position is
        // the one shown, hence 0.
        QTRY_COMPARE(listState->hoveredIndex(), 0);
        QTRY_COMPARE(card->scale(), 1.03);
        click(card);

        QQuickItem* charts = settled(top());
        QVERIFY(charts && charts != list);
        QCOMPARE(urlOf(charts), Pages::url(Page::AerodromeCharts));
        QVERIFY(findText(charts, u"BENSLIMANE"_s));
        QVERIFY(findText(charts, u"Carte des mouvements à la surface de l’aérodrome – OACI"_s));
        // The button is named after the file, blank included, and not after the label or the
        // encoded address.
        QQuickItem* button = findItem(charts, u"chart:AD2 GMMB-19"_s);
        QVERIFY(button);
        click(button);

        QQuickItem* viewer = settled(top());
        QVERIFY(viewer && viewer != charts);
        QCOMPARE(urlOf(viewer), Pages::url(Page::PdfViewer));
        // The two properties come from the same table entry: the source is the encoded address,
        // the title its label.
        QCOMPARE(viewer->property("source").toString(), repository() + u"documents/aerodromes/AD2%20GMMB-19.pdf"_s);
        QCOMPARE(viewer->property("title").toString(), u"AD2 GMMB-19"_s);
        auto* viewerState = viewer->findChild<PdfViewerScreenState*>();
        QVERIFY(viewerState);
        // The document is fetched over the network and then opened, so this wait gets more time
        // than the usual default.
        QTRY_VERIFY_WITH_TIMEOUT(viewerState->controller()->isReady(), 15000);
        QCOMPARE(viewerState->controller()->pageCount(), 2);
        // The target is compared as it came over the wire. It shows that the blank was encoded
        // once, as %20, and not again as %2520.
        QCOMPARE(documents.requests().last().target, QByteArray("/repo/documents/aerodromes/AD2%20GMMB-19.pdf"));
    }
};

SKYVANE_TEST_MAIN(AerodromesTest)
#include "tst_aerodromes.moc"
