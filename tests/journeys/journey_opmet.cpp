// A pilot keeps an OPMET board: opens it from the hub's title, adds a station and reads its
// reports, adds one the service refuses (and whose TAF is too long to show), refreshes, sees a
// refresh fail, and finds the stations again after a restart. AVWX is a loopback fixture.
#include "HttpFixtureServer.h"
#include "JourneyProgram.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kToken = u"journey-Token_0123456789abcdefghijklmnop"_s;

HttpFixtureServer::Response json(const QByteArray& body, int status = 200)
{
    return HttpFixtureServer::Response().withStatus(status).withHeader("Content-Type", "application/json").withBody(body);
}

const QByteArray kMetar = R"({"raw": "GMMN 161200Z 25012KT CAVOK 21/10 Q1013", "flight_rules": "VFR",
    "wind_direction": {"value": 250}, "wind_speed": {"value": 12}, "temperature": {"value": 21.4},
    "altimeter": {"value": 1013.25}, "units": {"altimeter": "hPa"}})";
const QByteArray kTaf = R"({"raw": "TAF GMMN 161100Z 1612/1718 24010KT CAVOK"})";
// Half an hour later: another wind, an inHg altimeter, marginal conditions.
const QByteArray kLaterMetar = R"({"raw": "GMMN 161230Z 27018KT 4000 BR 19/12 A2983", "flight_rules": "MVFR",
    "wind_direction": {"value": 270}, "wind_speed": {"value": 18}, "temperature": {"value": 18.6},
    "altimeter": {"value": 29.83, "unit": "inHg"}})";
const QByteArray kRefused = R"({"error": "ABC is not a valid ICAO"})";

const QString kMetarText = u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013"_s;
const QString kTafText = u"TAF GMMN 161100Z 1612/1718 24010KT CAVOK"_s;
const QString kLaterText = u"GMMN 161230Z 27018KT 4000 BR 19/12 A2983"_s;
const QString kEmpty = u"Aucune station. Touchez + pour en ajouter."_s;

// The station typed into the add dialog, closed with its button or with the Return key.
bool addStation(JourneyProgram& program, const QString& typed, bool withReturn)
{
    return program.click(u"Ajouter une station"_s) && program.waitFor(u"Code OACI"_s)
           && program.fill(u"Code OACI"_s, typed)
           && (withReturn ? program.key(Qt::Key_Return) : program.clickRole(u"Ajouter"_s, u"button"_s))
           && program.waitGone(u"Code OACI"_s);
}

} // namespace

class JourneyOpmet : public QObject {
    Q_OBJECT
private slots:
    void boardOfStations()
    {
        HttpFixtureServer avwx;
        avwx.addRoute("GET", u"/api/metar/GMMN"_s, json(kMetar));
        avwx.addRoute("GET", u"/api/taf/GMMN"_s, json(kTaf));
        avwx.addRoute("GET", u"/api/metar/ABC"_s, json(kRefused, 400));
        // A TAF longer than any: refused on its card.
        avwx.addRoute("GET", u"/api/taf/ABC"_s, json(R"({"raw": "TAF ABC )" + QByteArray(20001, 'W') + R"("})"));

        JourneyProgram program;
        program.setSetting(u"avwx_base"_s, avwx.url(u"/"_s).toString());
        program.setSetting(u"avwx_token"_s, kToken);
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Yasmine Pilote"_s, u"yasmine@example.com"_s, u"stratus-17"_s));

        // The emoji of the hub's title leads to the board, empty at first.
        JOURNEY(program, program.click(u"OPMET"_s));
        JOURNEY(program, program.waitFor(kEmpty));
        QVERIFY(program.has(u"OPMET LIVE"_s));

        // A station typed in lower case, with its reports.
        JOURNEY(program, addStation(program, u"gmmn"_s, false));
        JOURNEY(program, program.waitFor(kMetarText));
        JOURNEY(program, program.waitFor(kTafText));
        for (const QString& shown : {u"GMMN"_s, u"VFR"_s, u"250°  12 kt"_s, u"1013 hPa"_s, u"21°C"_s})
            QVERIFY2(program.has(shown), qPrintable(shown));
        QVERIFY(!program.has(kEmpty));
        program.snap(u"station"_s);
        // Both reports were asked for with the token.
        const QList<HttpFixtureServer::Request> asked = avwx.requests();
        QCOMPARE(asked.size(), 2);
        for (const HttpFixtureServer::Request& request : asked) {
            QCOMPARE(request.header("Authorization"), "Token " + kToken.toUtf8());
            QCOMPARE(request.query.queryItemValue(u"format"_s), u"json"_s);
        }

        // A code the service refuses: its card says why instead of waiting.
        JOURNEY(program, addStation(program, u"abc"_s, true));
        JOURNEY(program, program.waitFor(u"METAR indisponible (HTTP 400)"_s));
        JOURNEY(program, program.waitFor(u"TAF indisponible (rapport trop long)"_s));
        QVERIFY(program.has(u"ABC"_s));
        QVERIFY(program.has(kMetarText));
        program.snap(u"refused"_s);

        // A refresh shows the newer report of every station.
        avwx.addRoute("GET", u"/api/metar/GMMN"_s, json(kLaterMetar));
        avwx.clearRequests();
        JOURNEY(program, program.click(u"Actualiser"_s));
        JOURNEY(program, program.waitFor(kLaterText));
        for (const QString& shown : {u"MVFR"_s, u"270°  18 kt"_s, u"1010 hPa"_s, u"19°C"_s, kTafText})
            QVERIFY2(program.has(shown), qPrintable(shown));
        QVERIFY(!program.has(kMetarText));
        QVERIFY(avwx.waitForRequests(4));
        QVERIFY(program.has(u"METAR indisponible (HTTP 400)"_s));

        // A refresh that fails keeps the report shown, marked as not refreshed.
        avwx.addRoute("GET", u"/api/metar/GMMN"_s, json("busy", 503));
        JOURNEY(program, program.click(u"Actualiser"_s));
        JOURNEY(program, program.waitFor(u"Non actualisé (HTTP 503)"_s));
        QVERIFY(program.has(kLaterText));
        QVERIFY(program.has(u"1010 hPa"_s));
        program.snap(u"failed-refresh"_s);

        // The stations outlive the program; their reports are asked for again.
        avwx.addRoute("GET", u"/api/metar/GMMN"_s, json(kMetar));
        JOURNEY(program, program.click(u"Retour"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        avwx.clearRequests();
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.click(u"OPMET"_s));
        JOURNEY(program, program.waitFor(kMetarText));
        JOURNEY(program, program.waitFor(u"METAR indisponible (HTTP 400)"_s));
        QVERIFY(!program.has(u"Non actualisé (HTTP 503)"_s));

        // The refused station goes; the other stays, and stays after the next start.
        JOURNEY(program, program.click(u"Supprimer ABC"_s));
        JOURNEY(program, program.waitGone(u"ABC"_s));
        QVERIFY(!program.has(u"METAR indisponible (HTTP 400)"_s));
        QVERIFY(program.has(u"GMMN"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        JOURNEY(program, program.start());
        JOURNEY(program, program.click(u"OPMET"_s));
        JOURNEY(program, program.waitFor(kMetarText));
        QVERIFY(!program.has(u"ABC"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(JourneyOpmet)
#include "journey_opmet.moc"
