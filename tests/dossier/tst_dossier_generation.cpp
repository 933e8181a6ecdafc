// What a new dossier is made of: its PDF request and its archive record, from the wizard's data.
#include "TestMain.h"
#include "dossier/DossierGeneration.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

// Checks that DossierGeneration::plan() turns the wizard's data, the OPMET result and a given time
// into two matching halves: the archive record (info) and the PDF request. The first test varies
// the airport list and follows it into id, name, route and airport roles; the second checks that
// charts, NOTAMs, attachments and reports come through unchanged. No network, file or cloud is
// used.
class TestDossierGeneration : public QObject {
    Q_OBJECT

private slots:
    void theAirportsNameTheDossier_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("depart");
        QTest::addColumn<QStringList>("arrive");
        QTest::addColumn<QStringList>("enRoute");
        QTest::addColumn<QString>("enRouteText");
        // The given time in milliseconds since 1970: 17 December 2026, 09:05 at UTC+1, is 08:05
        // UTC, or 1797494700 seconds. It ends the id, so the same airports at another time get
        // another id.
        const QString ms = u"1797494700000"_s;
        // Without airports the comma between the two places stays, in the id as in the route.
        QTest::newRow("none") << QString() << u"29035-,-"_s + ms << u"N/A"_s << u","_s << QStringList()
                              << QStringList() << QStringList() << QString();
        // A single airport is a departure without an arrival; the route keeps its trailing comma.
        QTest::newRow("one") << u"GMMN"_s << u"29035-GMMN,-"_s + ms << u"LOCAL FLIGHT"_s << u"GMMN,"_s
                             << QStringList{u"GMMN"_s} << QStringList() << QStringList() << QString();
        // Empty parts are dropped before the places are given out, so GMMN is first and GMME
        // second despite the stray commas.
        QTest::newRow("two, with empty parts") << u",GMMN,,GMME,"_s << u"29035-GMMN,GMME-"_s + ms << u"GMMN - GMME"_s
                                               << u"GMMN,GMME"_s << QStringList{u"GMMN"_s} << QStringList{u"GMME"_s}
                                               << QStringList() << QString();
        // The first two airports are departure and arrival; those from the third on are en route,
        // in their given order, and are joined with " - " for the page.
        QTest::newRow("four") << u"GMMN,GMME,GMMX,GMFF"_s << u"29035-GMMN,GMME-"_s + ms << u"GMMN - GMME"_s
                              << u"GMMN,GMME"_s << QStringList{u"GMMN"_s} << QStringList{u"GMME"_s}
                              << QStringList{u"GMMX"_s, u"GMFF"_s} << u"GMMX - GMFF"_s;
    }
    void theAirportsNameTheDossier()
    {
        QFETCH(QString, csv);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, route);
        QFETCH(QStringList, depart);
        QFETCH(QStringList, arrive);
        QFETCH(QStringList, enRoute);
        // A fixed offset rather than the machine's zone, so the milliseconds and the French date
        // text come out the same everywhere.
        QFETCH(QString, enRouteText);
        // Thursday 17 December 2026, 09:05 in Casablanca (UTC+1).
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 5), QTimeZone(3600));
        WizardData wizard;
        wizard.selectedOptions = {u"Carte TEMSI"_s, u"NOTAMs"_s};
        wizard.airportsCsv = csv;
        const DossierGeneration::Plan plan = DossierGeneration::plan(wizard, {}, now);
        QCOMPARE(plan.info.id, id);
        QCOMPARE(plan.info.name, name);
        QCOMPARE(plan.info.category, u"NATIONAL"_s);
        QCOMPARE(plan.info.productionDate, now);
        QCOMPARE(plan.info.departAirportCodes, depart);
        QCOMPARE(plan.info.arriveeAirportCodes, arrive);
        QCOMPARE(plan.info.enRouteAirportCodes, enRoute);
        QCOMPARE(plan.info.selectedOptions, wizard.selectedOptions);
        // No PDF has been written at this point, so the record has no path yet.
        QVERIFY(plan.info.filePath.isEmpty());
        // The request keeps the list as typed, stray commas included, while routeLabel is built
        // from the cleaned codes.
        QCOMPARE(plan.request.airportsCsv, csv);
        QCOMPARE(plan.request.routeLabel, route);
        QCOMPARE(plan.request.enRouteText, enRouteText);
        QCOMPARE(plan.request.productionDateText, u"jeudi 17 décembre 2026 à 09:05"_s);
        QCOMPARE(plan.request.selectedOptions, wizard.selectedOptions);
    }

    // The steps' choices and documents reach the PDF as they were handed on.
    void theStepsChoicesReachThePdf()
    {
        WizardData wizard;
        wizard.airportsCsv = u"GMMN,GMME"_s;
        wizard.selectedTemsiCharts = {{u"Europe"_s, u"12:00"_s, u"https://charts.test/t1.gif"_s}};
        wizard.selectedWintemCharts = {{std::nullopt, u"FL 100"_s, u"06:00"_s, u"https://charts.test/w1.gif"_s}};
        Notam notam;
        notam.id = u"A0001/26"_s;
        wizard.notams = {notam};
        // Just a marker and not a readable PDF: planning hands the bytes on, and each attachment
        // has its own text so that a mix-up would show.
        wizard.navLogBytes = QByteArray("%PDF-nav");
        wizard.flightPlanBytes = QByteArray("%PDF-plan");
        wizard.balanceSheetBytes = QByteArray("%PDF-wb");
        OpmetResult opmet;
        opmet.data[u"GMMN"_s][u"metar"_s] = u"GMMN 170900Z 27010KT CAVOK 18/08 Q1015"_s;
        // The time plays no part in what is compared here, so the current one will do.
        const DossierRequest request = DossierGeneration::plan(wizard, opmet, QDateTime::currentDateTime()).request;
        QCOMPARE(request.temsiCharts, wizard.selectedTemsiCharts);
        QCOMPARE(request.wintemCharts.size(), 1);
        QCOMPARE(request.wintemCharts.first().imageUrl, u"https://charts.test/w1.gif"_s);
        QCOMPARE(request.notams.size(), 1);
        QCOMPARE(request.notams.first().id, u"A0001/26"_s);
        QCOMPARE(request.navLogBytes, wizard.navLogBytes);
        QCOMPARE(request.flightPlanBytes, wizard.flightPlanBytes);
        QCOMPARE(request.balanceSheetBytes, wizard.balanceSheetBytes);
        QCOMPARE(request.opmet.data, opmet.data);
    }
};

SKYVANE_TEST_MAIN(TestDossierGeneration)
#include "tst_dossier_generation.moc"
