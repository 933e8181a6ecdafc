// A pilot prepares the briefing of a flight from Benslimane to Fès by Rabat with all seven
// sections: the airports found in the airports database, a TEMSI and a WINTEM chart, the NOTAMs
// of the three aerodromes (one of which the NOTAM service fails to give, and one NOTAM of
// which cannot be read), a pre-filled navigation log, their own flight plan imported through
// the file dialog and a DA40 NG loading.
// The dossier then shows in the archive, and its PDF holds the sections in their order.
#include "ChartFixtures.h"
#include "HttpFixtureServer.h"
#include "ImageBytes.h"
#include "JourneyProgram.h"
#include "JourneySteps.h"
#include "NotamApiFixture.h"
#include "PdfFixture.h"
#include "TestFiles.h"
#include "PdfText.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;

namespace {

const QStringList kSections{u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"Carte WINTEM"_s, u"NOTAMs"_s,
                            u"LOG de Navigation"_s, u"Plan de Vol"_s, u"Masse et Centrage"_s};

QByteArray report(const QByteArray& raw)
{
    return R"({"results":1,"data":[{"icao":"X","raw_text":")" + raw + R"("}]})";
}

QString pathOf(const QString& address)
{
    return QUrl(address).path();
}

// The index of the first page that holds `text`, or -1.
int pageWith(const QStringList& pages, const QString& text)
{
    for (int i = 0; i < pages.size(); ++i)
        if (pages.at(i).simplified().contains(text))
            return i;
    return -1;
}

} // namespace

class JourneyBriefing : public QObject {
    Q_OBJECT

    HttpFixtureServer charts;
    HttpFixtureServer checkwx;
    NotamApiFixture notams;
    const QString checkwxKey = u"5f3e9a1c7b2d4e6f8a0b1c2d3e4f5a6b"_s;
    QString temsiUrl;
    QString wintemUrl;

    int asked(const HttpFixtureServer& server, const QString& path)
    {
        int n = 0;
        for (const auto& request : server.requests())
            n += request.method == "GET" && request.path == path ? 1 : 0;
        return n;
    }

    // Picks an airport in one of the briefing's fields from the database's suggestions.
    void pickAirport(JourneyProgram& program, const QString& field, const QString& typed, const QString& suggestion,
                     const QString& icao)
    {
        JOURNEY(program, program.fill(field, typed));
        JOURNEY(program, program.click(suggestion));
        JOURNEY(program, program.waitFor(u"Retirer "_s + icao));
        JOURNEY(program, QTest::qWaitFor([&] { return program.control(field, u"field"_s).value(u"value"_s).toString().isEmpty(); }, 30000));
    }

    // Opens a drop-down and picks one of its rows.
    void pick(JourneyProgram& program, const QString& dropDown, const QString& row)
    {
        JOURNEY(program, program.clickRole(dropDown, u"combobox"_s));
        JOURNEY(program, program.waitFor(row));
        program.snap(u"list-"_s + dropDown);
        JOURNEY(program, program.click(row));
        JOURNEY(program, QTest::qWaitFor([&] { return program.control(dropDown, u"combobox"_s).value(u"value"_s).toString() == row; }, 30000));
        // The list has gone.
        JOURNEY(program, QTest::qWaitFor([&] { return program.control(row).isEmpty(); }, 30000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(charts.isListening() && checkwx.isListening() && notams.server.isListening());
        // The chart catalogues name their images below the chart server; this process reads
        // the addresses as the program does.
        qputenv("SKYVANE_CHART_SERVER_BASE", charts.url(u"/"_s).toString().toUtf8());
        temsiUrl = chartAddress(u"temsi-en-route"_s, u"Europe"_s, {}, u"00:00"_s);
        wintemUrl = chartAddress(u"wintem-en-route"_s, u"Europe"_s, u"FL 100"_s, u"00:00"_s);
        QVERIFY(temsiUrl.startsWith(charts.url(u"/"_s).toString()));
        QVERIFY(wintemUrl.startsWith(charts.url(u"/"_s).toString()));
        // Every chart a card may show is a small picture; the two chosen are larger, of their own shapes.
        const QByteArray small = imageBytes(QSize(64, 36), Qt::darkCyan, "JPG");
        const auto serve = [&](const QString& address, const QByteArray& bytes) {
            charts.addRoute("GET", pathOf(address), Response().withHeader("Content-Type", "image/jpeg").withBody(bytes));
        };
        const TemsiDataService temsi;
        for (const TemsiChartRegion& region : temsi.getEnRouteCharts() + temsi.getBassesCouchesCharts())
            for (const TemsiChartTime& time : region.times)
                serve(time.imageUrl, small);
        const WintemDataService wintem;
        for (const WintemArea& area : wintem.getMarocCharts() + wintem.getEnRouteCharts())
            for (const WintemFlightLevel& level : area.levels)
                for (const WintemChartTime& time : level.times)
                    serve(time.imageUrl, small);
        serve(temsiUrl, imageBytes(QSize(400, 300), QColor(30, 90, 200), "JPG"));
        serve(wintemUrl, imageBytes(QSize(300, 400), QColor(40, 160, 70), "JPG"));

        // METAR and TAF of the three aerodromes.
        const QList<std::pair<QString, QByteArray>> opmet{
            {u"GMMB"_s, "METAR GMMB 151200Z 27008KT CAVOK 22/12 Q1018 NOSIG"},
            {u"GMFF"_s, "METAR GMFF 151200Z 30010KT 9999 FEW030 24/10 Q1017 NOSIG"},
            {u"GMME"_s, "METAR GMME 151200Z 28012KT 9999 SCT025 21/14 Q1018 NOSIG"}};
        for (const auto& [icao, metar] : opmet) {
            checkwx.addRoute("GET", u"/metar/%1/decoded"_s.arg(icao), Response().withBody(report(metar)));
            checkwx.addRoute("GET", u"/taf/%1/decoded"_s.arg(icao),
                             Response().withBody(report("TAF " + icao.toLatin1() + " 151100Z 1512/1612 29010KT 9999 FEW030")));
        }

        // NOTAMs of Benslimane and Fès; Rabat's search fails.
        notams.notams[u"GMMB"_s] = {
            NotamApiFixture::notam(u"GMMB"_s, 101, u"A) GMMB B) 2601010000 C) 2612312359 E) RWY 03/21 CLSD DUE TO WIP"_s),
            NotamApiFixture::notam(u"GMMB"_s, 102, u"A) GMMB B) 2601010000 C) 2612312359 E) TWY A CLSD"_s)};
        notams.notams[u"GMFF"_s] = {
            NotamApiFixture::notam(u"GMFF"_s, 201, u"A) GMFF B) 2601010000 C) 2612312359 E) ILS RWY 27 U/S"_s),
            NotamApiFixture::notam(u"GMFF"_s, 202, u"A) GMFF B) 2601010000 C) 2612312359 E) CRANE 300FT AGL 1NM N OF THR 09"_s),
            NotamApiFixture::notam(u"GMFF"_s, 203, QString(20001, u'W'))};  // longer than any NOTAM: set aside
        notams.answers.insert({u"GMME"_s, 0}, Response().withStatus(503).withBody("unavailable"));
    }

    void allSevenSections()
    {
        JourneyProgram program;
        program.setSetting(u"chart_server_base"_s, charts.url(u"/"_s).toString());
        program.setSetting(u"checkwx_base"_s, checkwx.url(u"/"_s).toString());
        program.setSetting(u"checkwx_key"_s, checkwxKey);
        program.setSetting(u"notam_api_base"_s, notams.base());
        program.setSetting(u"notam_client_id"_s, NotamApiFixture::kClientId);
        program.setSetting(u"notam_client_secret"_s, NotamApiFixture::kClientSecret);
        const QString planFile = program.documentsDir() + u"/Plans de vol/plan-GMMB-GMFF.pdf"_s;
        QVERIFY(writeFile(planFile, PdfFixture::build({{u"PLAN DE VOL GMMB - GMFF"_s, u"DEP GMMB 0900 DEST GMFF"_s}})));
        // This machine opens no web page and no PDF: its one handler of both fails, whatever
        // else is installed.
        const QString filingSite = u"https://filing.example.org/fpl"_s;
        program.setSetting(u"flight_plan_site"_s, filingSite);
        const QString handlerAsked = program.home() + u"/handler-asked"_s;
        const QString handler = program.home() + u"/no-handler.sh"_s;
        QVERIFY(writeFile(handler, "#!/bin/sh\necho \"$1\" >> '" + handlerAsked.toUtf8() + "'\nexit 1\n",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(writeFile(program.home() + u"/.local/share/applications/no-handler.desktop"_s,
                          "[Desktop Entry]\nType=Application\nName=Nothing\nExec=" + handler.toUtf8()
                              + " %u\nMimeType=x-scheme-handler/https;application/pdf;\n"));
        QVERIFY(writeFile(program.home() + u"/.config/mimeapps.list"_s,
                          "[Default Applications]\nx-scheme-handler/https=no-handler.desktop\n"
                          "application/pdf=no-handler.desktop\n"));
        program.setEnv(u"BROWSER"_s, handler);

        JOURNEY(program, program.start());
        JourneySteps::signUp(program, u"Karim Pilote"_s, u"karim@example.com"_s, u"cumulus-42"_s);
        if (QTest::currentTestFailed())
            return;

        // --- The briefing page: the airports from the database, every section on.
        JOURNEY(program, program.click(u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.waitFor(u"OPTIONS DU DOSSIER"_s));
        pickAirport(program, u"DÉPART"_s, u"benslimane"_s, u"BENSLIMANE, GMMB"_s, u"GMMB"_s);
        if (QTest::currentTestFailed())
            return;
        pickAirport(program, u"ARRIVÉE"_s, u"gmff"_s, u"FES/Saïss, GMFF"_s, u"GMFF"_s);
        if (QTest::currentTestFailed())
            return;
        pickAirport(program, u"AÉRODROME(S) EN ROUTE"_s, u"rabat"_s, u"RABAT/SALÉ, GMME"_s, u"GMME"_s);
        if (QTest::currentTestFailed())
            return;
        for (const QString& section : kSections)
            QVERIFY2(program.control(section).value(u"checked"_s).toBool(), qPrintable(section));
        program.snap(u"briefing"_s);
        JOURNEY(program, program.click(u"Générer Dossier De VOL"_s));

        // --- TEMSI: Europe at its first time.
        JOURNEY(program, program.waitFor(u"TEMSI En Route"_s));
        QVERIFY(program.has(u"Carte TEMSI"_s));
        QVERIFY(!program.control(u"Continue"_s).value(u"enabled"_s).toBool());
        pick(program, u"Select a Region"_s, u"Europe"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Include in dossier"_s));
        JOURNEY(program, QTest::qWaitFor([&] { return asked(charts, pathOf(temsiUrl)) > 0; }, 30000));
        program.snap(u"temsi"_s);
        JOURNEY(program, program.click(u"Include in dossier"_s));
        JOURNEY(program, program.waitFor(u"Europe (00:00)"_s));
        JOURNEY(program, program.click(u"Continue"_s));

        // --- WINTEM: Europe at FL 100.
        JOURNEY(program, program.waitFor(u"Wintem En Route"_s));
        QVERIFY(program.has(u"Carte WINTEM"_s));
        pick(program, u"Select an Area"_s, u"Europe"_s);
        if (QTest::currentTestFailed())
            return;
        pick(program, u"Select a Flight Level"_s, u"FL 100"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Include in dossier"_s));
        JOURNEY(program, QTest::qWaitFor([&] { return asked(charts, pathOf(wintemUrl)) > 0; }, 30000));
        program.snap(u"wintem"_s);
        JOURNEY(program, program.click(u"Include in dossier"_s));
        JOURNEY(program, program.waitFor(u"Europe - FL 100 (00:00)"_s));
        JOURNEY(program, program.click(u"Continuer"_s));

        // --- NOTAMs of the three aerodromes; Rabat's fail, one of Fès cannot be read, and the
        // step says so.
        JOURNEY(program, program.waitFor(u"ICAO codes"_s));
        JOURNEY(program, program.fill(u"ICAO codes"_s, u"GMMB GMFF GMME"_s));
        JOURNEY(program, program.click(u"Search"_s));
        JOURNEY(program, program.waitFor(u"Failed to fetch the NOTAMs of GMME: Status Code: 503\n"
                                         "1 NOTAM of GMFF could not be read and is not shown."_s));
        for (const QString& title : {u"A0101/26"_s, u"A0102/26"_s, u"A0201/26"_s, u"A0202/26"_s})
            JOURNEY(program, program.waitFor(u"Include "_s + title));
        const QStringList locations = notams.requestedLocations();
        QCOMPARE(QSet<QString>(locations.begin(), locations.end()), (QSet<QString>{u"GMMB"_s, u"GMFF"_s, u"GMME"_s}));
        for (const auto& request : notams.server.requests())
            QCOMPARE(request.header("client_id"), NotamApiFixture::kClientId.toUtf8());
        JOURNEY(program, program.click(u"Include A0101/26"_s));
        JOURNEY(program, program.click(u"Include A0201/26"_s));
        JOURNEY(program, program.click(u"Include A0202/26"_s));
        JOURNEY(program, program.waitFor(u"Remove A0202/26"_s));
        QVERIFY(program.has(u"Remove A0101/26"_s) && program.has(u"Remove A0201/26"_s));
        QVERIFY(!program.has(u"Remove A0102/26"_s));
        QVERIFY(!program.has(u"Include A0203/26"_s));
        program.snap(u"notams"_s);
        JOURNEY(program, program.click(u"Continue"_s));

        // --- The navigation log: the pre-filled log of Fès, outbound.
        JOURNEY(program, program.waitFor(u"Choisir un LOG pré-rempli"_s));
        JOURNEY(program, program.click(u"Choisir un LOG pré-rempli"_s));
        JOURNEY(program, program.waitFor(u"LOG pré-rempli"_s));
        pick(program, u"Destination"_s, u"GMFF"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.click(u"ALLER"_s));
        JOURNEY(program, QTest::qWaitFor([&] { return program.control(u"ALLER"_s).value(u"checked"_s).toBool(); }, 30000));
        JOURNEY(program, program.waitFor(u"LOG.pdf"_s));
        program.snap(u"navlog-catalogue"_s);
        JOURNEY(program, program.click(u"Valider"_s));
        JOURNEY(program, program.waitGone(u"LOG pré-rempli"_s));
        JOURNEY(program, program.waitGone(u"Import a PDF to preview it here."_s));
        JOURNEY(program, JourneySteps::previewDrawn(program, u"navlog"_s));
        JOURNEY(program, program.click(u"Continue"_s));

        // --- The flight plan: the filing site cannot be shown, and the pilot is told; then
        // their own PDF, through the file dialog.
        JOURNEY(program, program.click(u"Use Center’s EuroFPL Account"_s));
        JOURNEY(program, program.waitFor(u"Could not launch URL"_s));
        QVERIFY(QString::fromUtf8(readFile(handlerAsked)).contains(filingSite));
        program.snap(u"flight-plan-no-browser"_s);
        JOURNEY(program, program.click(u"Import My Own Flight Plan"_s));
        JourneySteps::openThroughDialog(program, program.home(), {u"Documents"_s, u"Plans de vol"_s}, u"plan-GMMB-GMFF.pdf"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Clear Selection"_s));
        JOURNEY(program, JourneySteps::previewDrawn(program, u"flight-plan"_s));
        JOURNEY(program, program.click(u"Continue"_s));

        // --- Mass and balance: a DA40 NG with two on board.
        JOURNEY(program, program.waitFor(u"Select DA40 NG Aircraft"_s));
        QCOMPARE(program.control(u"Select DA40 NG Aircraft"_s).value(u"value"_s).toString(), u"QX-TBK"_s);
        for (const auto& [station, value] : {std::pair{u"Pilot"_s, u"78"_s}, std::pair{u"Co-pilot"_s, u"72"_s},
                                             std::pair{u"Baggage"_s, u"10"_s}, std::pair{u"Fuel"_s, u"28"_s},
                                             std::pair{u"Fuel to be Consumed"_s, u"8"_s}})
            JOURNEY(program, program.fill(station, value));
        program.snap(u"mass-balance"_s);
        JOURNEY(program, program.click(u"Generate Dossier"_s));

        // --- The dossier, made and shown in the archive.
        JOURNEY(program, program.waitFor(u"Dossier prêt"_s));
        program.snap(u"ready"_s);
        JOURNEY(program, program.click(u"Voir les dossiers"_s));
        JOURNEY(program, program.waitGone(u"Dossier prêt"_s));
        JOURNEY(program, program.waitFor(u"Dossiers Générés"_s));
        JOURNEY(program, program.waitFor(u"GMMB - GMFF"_s));
        QVERIFY(program.has(u"NATIONAL • "_s, true));
        program.snap(u"archive"_s);
        // Nothing on this machine opens the PDF: the pilot is told so.
        JOURNEY(program, program.clickRole(u"GMMB - GMFF"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"Erreur: Aucune application ne peut ouvrir ce fichier."_s));
        QVERIFY(QString::fromUtf8(readFile(handlerAsked)).contains(u"/dossiers/Dossier_GMMB,GMFF_"_s));

        // The OPMET came from CheckWX with the key.
        QCOMPARE(asked(checkwx, u"/metar/GMME/decoded"_s), 1);
        for (const auto& request : checkwx.requests())
            QCOMPARE(request.header("X-API-Key"), checkwxKey.toUtf8());

        // --- The PDF, read back: the seven sections in their order.
        const QDir folder(program.documentsDir() + u"/dossiers"_s);
        const QStringList files = folder.entryList({u"*.pdf"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(u"Dossier_GMMB,GMFF_"_s), qPrintable(files.first()));
        const QByteArray pdf = readFile(folder.filePath(files.first()));
        // Left beside the screenshots, for whoever looks at them.
        QFile::remove(QStringLiteral(SKYVANE_BUILD_DIR "/journeys/journey_briefing/dossier.pdf"));
        QFile::copy(folder.filePath(files.first()), QStringLiteral(SKYVANE_BUILD_DIR "/journeys/journey_briefing/dossier.pdf"));
        const QStringList pages = PdfText::pages(pdf);
        const QString opmet = pages.value(0).simplified();
        QVERIFY2(opmet.contains(u"Dossier de vol : GMMB,GMFF via : (GMME)"_s), qPrintable(opmet));
        for (const QString& station : {u"GMMB"_s, u"GMFF"_s, u"GMME"_s}) {
            QVERIFY2(opmet.contains(u"METAR "_s + station + u" 151200Z"_s), qPrintable(station));
            QVERIFY2(opmet.contains(u"TAF "_s + station + u" 151100Z"_s), qPrintable(station));
        }
        const QList<std::pair<QString, QString>> order{
            {u"OPMET"_s, u"MESSAGES OPMETS"_s},
            {u"NOTAMs"_s, u"A0101/26"_s},
            {u"navigation log"_s, u"LOG DE NAVIGATION GMFF - ALLER"_s},
            {u"flight plan"_s, u"PLAN DE VOL GMMB - GMFF"_s},
            {u"balance sheet"_s, u"Aircraft: DA40 NG (QX-TBK)"_s}};
        int last = -1;
        for (const auto& [section, marker] : order) {
            const int at = pageWith(pages, marker);
            QVERIFY2(at > last, qPrintable(u"%1 on page %2 after page %3"_s.arg(section).arg(at + 1).arg(last + 1)));
            last = at;
        }
        // The NOTAMs ticked, in the order ticked; the one left out is not there.
        const QString notamPage = pages.value(pageWith(pages, u"A0101/26"_s));
        QVERIFY(notamPage.indexOf(u"A0101/26"_s) < notamPage.indexOf(u"A0201/26"_s));
        QVERIFY(notamPage.indexOf(u"A0201/26"_s) < notamPage.indexOf(u"A0202/26"_s));
        QVERIFY(!pages.join(u'\n').contains(u"A0102/26"_s));
        // Between the OPMET and the NOTAMs, the TEMSI chart then the WINTEM chart, as served.
        const int notamAt = pageWith(pages, u"A0101/26"_s);
        QCOMPARE(notamAt, 3);
        const QList<PdfText::Image> images = PdfText::images(pdf);
        const auto drawnOn = [&](int page, int width, int height) {
            return std::any_of(images.begin(), images.end(), [&](const PdfText::Image& image) {
                return image.page == page && image.width == width && image.height == height;
            });
        };
        QVERIFY(drawnOn(2, 400, 300));
        QVERIFY(drawnOn(3, 300, 400));
        QVERIFY(!pages.join(u'\n').contains(u"Failed to load"_s));

        // Back to the hub, the program ends as asked.
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

// A GUI application: the fixture PDF is drawn with fonts.
QTEST_MAIN(JourneyBriefing)
#include "journey_briefing.moc"
