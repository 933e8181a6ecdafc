// The built-in TEMSI and WINTEM catalogues: their regions, areas, levels and times in order,
// and the image addresses built from the chart server setting.
#include "ChartFixtures.h"
#include "charts/TemsiDataService.h"
#include "charts/WintemDataService.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the chart server in the expected addresses. It has no trailing slash because
// kArchive adds its own, and init() puts the same value in the environment, so what a service
// builds and what a test expects start alike.
const QString kBase = u"https://charts.fixture.test"_s;
// Must stay below kBase: both are initialised when the program starts, in the order they are
// written, and this one is built from the other.
const QString kArchive = kBase + u"/samba/couches/archives/aeroweb/"_s;

// Works for a list of any record with a name member, here TEMSI regions and WINTEM areas. The
// list's order is kept, so comparing the result also checks the order of the entries; an empty
// list gives an empty result.
template <typename Named> QStringList namesOf(const QList<Named>& list)
{
    QStringList names;
    for (const Named& item : list)
        names.append(item.name);
    return names;
}

// Takes the time member of TEMSI and WINTEM chart times alike. Order and repeats are kept, so a
// missing, doubled or misplaced time makes the comparison fail.
template <typename Timed> QStringList timeLabels(const QList<Timed>& times)
{
    QStringList labels;
    for (const Timed& t : times)
        labels.append(t.time);
    return labels;
}

// Keeps the levels in catalogue order, which the tests compare and which later lookups by
// position, such as levels.at(11), rely on.
QStringList levelLabels(const QList<WintemFlightLevel>& levels)
{
    QStringList labels;
    for (const WintemFlightLevel& level : levels)
        labels.append(level.name);
    return labels;
}

// Flattens regions and their times into one list without dropping repeats. That matters to the
// callers, which compare the list's size with that of a set made from it to find duplicates.
QStringList allAddresses(const QList<TemsiChartRegion>& regions)
{
    QStringList out;
    for (const TemsiChartRegion& region : regions)
        for (const TemsiChartTime& time : region.times)
            out.append(time.imageUrl);
    return out;
}

// The WINTEM overload goes one step deeper: area, then level, then time. Repeats are kept here
// too, so one area with 12 levels of 4 times adds 48 addresses.
QStringList allAddresses(const QList<WintemArea>& areas)
{
    QStringList out;
    for (const WintemArea& area : areas)
        for (const WintemFlightLevel& level : area.levels)
            for (const WintemChartTime& time : level.times)
                out.append(time.imageUrl);
    return out;
}

} // namespace

// Checks the catalogues from two sides. Whole-catalogue tests fix the order of names and times,
// the number of addresses, their uniqueness and their general shape; a table then pins single
// addresses exactly, since a wrong but well-formed address would pass the shape test. The
// remaining tests cover the server setting, equality and hashing, and the conversion to and from
// variant maps. Services are created inside the tests, after init() has set the environment.
class ChartCataloguesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so the values
    // baseAddressComesFromTheSetting() leaves in the environment, or the lack of one, don't reach
    // another test.
    void init()
    {
        qputenv("SKYVANE_CHART_SERVER_BASE", kBase.toUtf8());
    }

    void temsiRegionsAndTimes()
    {
        const TemsiDataService service;
        const QList<TemsiChartRegion> enRoute = service.getEnRouteCharts();
        // The parentheses around the expected list are needed: QCOMPARE is a macro, and the commas
        // inside bare braces would be read as separating further arguments.
        QCOMPARE(namesOf(enRoute),
                 (QStringList{u"Nord Atlantique"_s, u"Europe"_s, u"Amérique"_s, u"Nord Atlantique / Niveau Moyen"_s,
                              u"Europe + Afrique"_s, u"Europe + Amérique"_s, u"Europe + Afrique + Asie"_s,
                              u"Australie"_s, u"Antarctique"_s, u"Asie"_s, u"Indochine"_s}));
        for (const TemsiChartRegion& region : enRoute)
            QCOMPARE(timeLabels(region.times), (QStringList{u"00:00"_s, u"06:00"_s, u"12:00"_s, u"18:00"_s}));

        const QList<TemsiChartRegion> low = service.getBassesCouchesCharts();
        QCOMPARE(namesOf(low), (QStringList{u"Maroc TEMSI"_s, u"Basses Couches TEMSI"_s}));
        // The two low-level regions run on different hours: the first starts at 00:00, the second
        // at 03:00, both in steps of six hours. The row "no Basses Couches 00:00" in
        // addresses_data() depends on this.
        QCOMPARE(timeLabels(low.at(0).times), (QStringList{u"00:00"_s, u"06:00"_s, u"12:00"_s, u"18:00"_s}));
        QCOMPARE(timeLabels(low.at(1).times), (QStringList{u"03:00"_s, u"09:00"_s, u"15:00"_s, u"21:00"_s}));
    }

    void temsiAddressesCarryTheRegionsNumber()
    {
        const TemsiDataService service;
        const QStringList all = allAddresses(service.getEnRouteCharts()) + allAddresses(service.getBassesCouchesCharts());
        // 11 en-route regions and 2 low-level ones with 4 times each: 44 + 8 = 52. Adding a region
        // or a time changes both this count and the next.
        QCOMPARE(all.size(), 52);
        // A set drops repeats, so an address used for two entries would bring the size below 52.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 52);
        // The archive address is escaped so that its dots match literal dots. The anchors at both
        // ends rule out extra text, and the query must be exactly 14 digits.
        const QRegularExpression shape(u"^"_s + QRegularExpression::escape(kArchive)
                                       + u"(otemsi|mtemsi)/[A-Z0-9]+\\.jpg\\?\\d{14}$"_s);
        for (const QString& address : all)
            QVERIFY2(shape.match(address).hasMatch(), qPrintable(address));
        // One number per region, the same for its four times.
        for (const TemsiChartRegion& region : service.getEnRouteCharts() + service.getBassesCouchesCharts()) {
            // Collects what follows the question mark in the region's addresses. An address
            // without one would add an empty string, but the shape check above has already
            // rejected that case. The set must end with one entry, so a region with no times fails
            // as well.
            QSet<QString> numbers;
            for (const TemsiChartTime& time : region.times)
                numbers.insert(time.imageUrl.section(u'?', 1));
            QCOMPARE(numbers.size(), 1);
        }
    }

    void wintemAreasLevelsAndTimes()
    {
        const WintemDataService service;
        const QList<WintemArea> maroc = service.getMarocCharts();
        QCOMPARE(namesOf(maroc), QStringList{u"Maroc"_s});
        QCOMPARE(levelLabels(maroc.first().levels),
                 (QStringList{u"FL 020"_s, u"FL 050"_s, u"FL 100"_s, u"FL 150"_s, u"FL 180"_s, u"FL 240"_s,
                              u"FL 300"_s, u"FL 340"_s, u"FL 390"_s, u"FL 450"_s, u"FL 530"_s}));
        // The Moroccan charts come every three hours, eight a day, against four a day for the
        // en-route areas below.
        for (const WintemFlightLevel& level : maroc.first().levels)
            QCOMPARE(timeLabels(level.times), (QStringList{u"00:00"_s, u"03:00"_s, u"06:00"_s, u"09:00"_s,
                                                         u"12:00"_s, u"15:00"_s, u"18:00"_s, u"21:00"_s}));

        const QList<WintemArea> enRoute = service.getEnRouteCharts();
        QCOMPARE(namesOf(enRoute),
                 (QStringList{u"Nord Atlantique"_s, u"Europe"_s, u"Asie Europe Nord Afrique"_s, u"Europe Sud Amerique"_s,
                              u"Afrique Sud Amerique Europe"_s, u"Indochine"_s, u"Atlantique Amerique Nord Sud"_s,
                              u"Europe Afrique"_s, u"Pacific"_s, u"Asie"_s}));
        const QStringList enRouteLevels{u"FL 050"_s, u"FL 100"_s, u"FL 140"_s, u"FL 180"_s, u"FL 240"_s, u"FL 270"_s,
                                        u"FL 300"_s, u"FL 340"_s, u"FL 360"_s, u"FL 390"_s, u"FL 450"_s, u"FL 530"_s};
        // The en-route areas share one list of levels and one of times, so a single expectation
        // serves all ten.
        for (const WintemArea& area : enRoute) {
            QCOMPARE(levelLabels(area.levels), enRouteLevels);
            for (const WintemFlightLevel& level : area.levels)
                QCOMPARE(timeLabels(level.times), (QStringList{u"00:00"_s, u"06:00"_s, u"12:00"_s, u"18:00"_s}));
        }
    }

    // The counts follow from the lists checked above: Morocco has 11 levels × 8 times = 88, and en
    // route there are 10 areas × 12 levels × 4 times = 480.
    void wintemAddressesAreDistinctAndPlain_data()
    {
        QTest::addColumn<bool>("national");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("folder");
        QTest::newRow("maroc") << true << 88 << u"mwintem/QWM"_s;
        QTest::newRow("en route") << false << 480 << u"owintem/PW"_s;
    }

    void wintemAddressesAreDistinctAndPlain()
    {
        QFETCH(bool, national);
        QFETCH(int, count);
        QFETCH(QString, folder);
        const WintemDataService service;
        const QStringList all = allAddresses(national ? service.getMarocCharts() : service.getEnRouteCharts());
        QCOMPARE(all.size(), count);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), count);
        // The folder column also holds the first letters of the file name, so this checks both
        // together. Unlike the TEMSI shape, the address must end at .jpg, with no query after it.
        const QRegularExpression shape(u"^"_s + QRegularExpression::escape(kArchive + folder) + u"[A-Z0-9]+GM\\.jpg$"_s);
        for (const QString& address : all)
            QVERIFY2(shape.match(address).hasMatch(), qPrintable(address));
    }

    // Exact addresses picked from the four catalogues. TEMSI rows leave the level empty, as their
    // regions hold times directly. File names can't be worked out from the labels by one rule: the
    // TEMSI en-route rows show the hour before GM (18:00 gives 0518GM), while the three WINTEM
    // en-route rows all have 12 there, for 18:00, 06:00 and 00:00.
    void addresses_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("path");
        QTest::newRow("Indochine 18:00") << u"temsi-en-route"_s << u"Indochine"_s << QString() << u"18:00"_s
                                         << u"otemsi/PGDE0518GM.jpg?20250715175849"_s;
        QTest::newRow("Europe 18:00") << u"temsi-en-route"_s << u"Europe"_s << QString() << u"18:00"_s
                                      << u"otemsi/PGDE1418GM.jpg?20250715174240"_s;
        QTest::newRow("Europe 12:00") << u"temsi-en-route"_s << u"Europe"_s << QString() << u"12:00"_s
                                      << u"otemsi/PGDE1412GM.jpg?20250715174240"_s;
        QTest::newRow("Nord Atlantique 00:00") << u"temsi-en-route"_s << u"Nord Atlantique"_s << QString() << u"00:00"_s
                                               << u"otemsi/PGAE0500GM.jpg?20250715174031"_s;
        QTest::newRow("Maroc TEMSI 12:00") << u"temsi-low"_s << u"Maroc TEMSI"_s << QString() << u"12:00"_s
                                           << u"mtemsi/QGAM15GMMC.jpg?20250715175925"_s;
        QTest::newRow("Basses Couches 03:00") << u"temsi-low"_s << u"Basses Couches TEMSI"_s << QString() << u"03:00"_s
                                              << u"mtemsi/QGAJ60GMMC.jpg?20250715180004"_s;
        QTest::newRow("Basses Couches 21:00") << u"temsi-low"_s << u"Basses Couches TEMSI"_s << QString() << u"21:00"_s
                                              << u"mtemsi/QGAH60GMMC.jpg?20250715180004"_s;
        // This region has charts at 03:00, 09:00, 15:00 and 21:00, so a lookup at 00:00 finds no
        // entry and the expected path is empty.
        QTest::newRow("no Basses Couches 00:00") << u"temsi-low"_s << u"Basses Couches TEMSI"_s << QString() << u"00:00"_s
                                                 << QString();
        QTest::newRow("Maroc FL 020 21:00") << u"wintem-maroc"_s << u"Maroc"_s << u"FL 020"_s << u"21:00"_s
                                            << u"mwintem/QWMH9500GM.jpg"_s;
        QTest::newRow("Maroc FL 100 12:00") << u"wintem-maroc"_s << u"Maroc"_s << u"FL 100"_s << u"12:00"_s
                                            << u"mwintem/QWMC7000GM.jpg"_s;
        QTest::newRow("Maroc FL 450 03:00") << u"wintem-maroc"_s << u"Maroc"_s << u"FL 450"_s << u"03:00"_s
                                            << u"mwintem/QWME1500GM.jpg"_s;
        QTest::newRow("Asie FL 530 18:00") << u"wintem-en-route"_s << u"Asie"_s << u"FL 530"_s << u"18:00"_s
                                           << u"owintem/PWZF1012GM.jpg"_s;
        QTest::newRow("Europe FL 340 06:00") << u"wintem-en-route"_s << u"Europe"_s << u"FL 340"_s << u"06:00"_s
                                             << u"owintem/PWBD2512GM.jpg"_s;
        QTest::newRow("Indochine FL 360 00:00") << u"wintem-en-route"_s << u"Indochine"_s << u"FL 360"_s << u"00:00"_s
                                                << u"owintem/PWGC2212GM.jpg"_s;
    }

    void addresses()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, area);
        QFETCH(QString, level);
        QFETCH(QString, time);
        QFETCH(QString, path);
        // An empty path means no address at all. Without this case the row for a missing time
        // would expect the bare archive address.
        QCOMPARE(chartAddress(catalogue, area, level, time), path.isEmpty() ? QString() : kArchive + path);
    }

    void baseAddressComesFromTheSetting()
    {
        // The value ends in a slash, yet the expected addresses have a single one before "samba":
        // a trailing slash in the setting must not be doubled.
        qputenv("SKYVANE_CHART_SERVER_BASE", "http://127.0.0.1:8123/");
        QCOMPARE(TemsiDataService().getEnRouteCharts().first().times.first().imageUrl,
                 u"http://127.0.0.1:8123/samba/couches/archives/aeroweb/otemsi/PGAE0500GM.jpg?20250715174031"_s);
        QCOMPARE(WintemDataService().getMarocCharts().first().levels.first().times.first().imageUrl,
                 u"http://127.0.0.1:8123/samba/couches/archives/aeroweb/mwintem/QWMA9500GM.jpg"_s);
        // With the variable unset, the addresses must fall back to the public server. Comparing
        // the start is enough here, as the rest of the address is pinned by the table.
        qunsetenv("SKYVANE_CHART_SERVER_BASE");
        QVERIFY(TemsiDataService().getBassesCouchesCharts().first().times.first().imageUrl.startsWith(
            u"https://aviation.meteo.fr/samba/couches/archives/aeroweb/mtemsi/"_s));
    }

    // Compares results by value, both from one service called twice and from two separate
    // services, so equality can't depend on which object made the records. Equal records must also
    // have equal hashes, or they would not be found again in a QSet or QHash.
    void recordsReadTwiceAreEqual()
    {
        const TemsiDataService temsi;
        const WintemDataService wintem;
        QCOMPARE(temsi.getEnRouteCharts(), temsi.getEnRouteCharts());
        QCOMPARE(temsi.getBassesCouchesCharts(), TemsiDataService().getBassesCouchesCharts());
        QCOMPARE(wintem.getMarocCharts(), WintemDataService().getMarocCharts());
        QCOMPARE(wintem.getEnRouteCharts(), wintem.getEnRouteCharts());
        QCOMPARE(qHash(temsi.getEnRouteCharts().at(3)), qHash(temsi.getEnRouteCharts().at(3)));
        QCOMPARE(qHash(wintem.getEnRouteCharts().at(5).levels.at(2)), qHash(wintem.getEnRouteCharts().at(5).levels.at(2)));
        // Other entries are other records: the same level label in two areas differs by its images.
        QVERIFY(temsi.getEnRouteCharts().at(1) != temsi.getEnRouteCharts().at(10));
        // Both sides are labelled FL 100, for Nord Atlantique and Europe, so comparing names alone
        // would wrongly make them equal.
        QVERIFY(wintem.getEnRouteCharts().at(0).levels.at(1) != wintem.getEnRouteCharts().at(1).levels.at(1));
        // FL 100 again, but at index 2 in the Moroccan list and index 1 in the en-route one,
        // because FL 020 exists only in the former.
        QVERIFY(wintem.getMarocCharts().first().levels.at(2) != wintem.getEnRouteCharts().at(1).levels.at(1));
    }

    // Converts a record to a variant map and back and expects an equal one, with its nested times
    // included. The region is Basses Couches TEMSI; the level is FL 530 of Asie, the last level of
    // the last area.
    void recordsSurviveTheirQmlForm()
    {
        const TemsiChartRegion region = TemsiDataService().getBassesCouchesCharts().at(1);
        QCOMPARE(TemsiChartRegion::fromVariantMap(region.toVariantMap()), region);
        const WintemFlightLevel level = WintemDataService().getEnRouteCharts().at(9).levels.at(11);
        QCOMPARE(WintemFlightLevel::fromVariantMap(level.toVariantMap()), level);
        // An empty map must give the same record as default construction, so absent keys leave the
        // default values.
        QCOMPARE(WintemFlightLevel::fromVariantMap({}), WintemFlightLevel());
    }
};

SKYVANE_TEST_MAIN(ChartCataloguesTest)
#include "tst_chart_catalogues.moc"
