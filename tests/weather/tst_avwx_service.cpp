// The AVWX client against a loopback server that answers like AVWX: the request as sent (path,
// query, token), the decoding of the answers, and every failure ending in no report.
#include "AwaitTask.h"
#include "HttpFixtureServer.h"
#include "TestMain.h"
#include "weather/AvwxService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

// Runs the AVWX client against a fixture server and compares the request byte for byte, then the
// decoded report or the short failure text meant for the card. init() starts a new server for each
// test or row, and service() builds a client on that server's address with the token below. Tests
// that expect a failure announce the log line before the call, because QtTest fails a test whose
// announced message does not appear. The value tables at the end skip the network and decode JSON
// text directly.
const QString kToken = u"Abc-def_0123456789abcdefghijklmnopqrstuvwxy"_s;  // 43 characters
// Appended to each expected target. The comparison is on the raw bytes, so the order of the
// parameters and the encoded comma %2C matter.
const QByteArray kQuery = "?format=json&onfail=cache&options=summary%2Cinfo";

// The altimeter here has no unit of its own, so its 1013 can be read as hPa through "units" alone.
const QByteArray kGmmn = R"({
    "raw": "GMMN 161200Z 25012KT CAVOK 21/10 Q1013 NOSIG",
    "flight_rules": "VFR",
    "wind_direction": {"repr": "250", "value": 250, "spoken": "two five zero"},
    "wind_speed": {"repr": "12", "value": 12},
    "temperature": {"repr": "21", "value": 21},
    "altimeter": {"repr": "Q1013", "value": 1013},
    "units": {"altimeter": "hPa", "temperature": "C", "wind_speed": "kt"}
})";

HttpFixtureServer::Response json(const QByteArray& body, int status = 200)
{
    return HttpFixtureServer::Response().withStatus(status).withHeader("Content-Type", "application/json").withBody(body);
}

// Text that does not parse becomes an empty object, so a typing error in a row looks like the
// answer {} and not like a failure.
AvwxMetar decode(const QByteArray& text)
{
    return AvwxMetar::fromJson(QJsonDocument::fromJson(text).object());
}

} // namespace

// The server is created in init(), so service() can be called just from there on.
class AvwxServiceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<HttpFixtureServer> server;

    // The client is a temporary in the calls below. It lives to the end of the full expression,
    // which covers the whole awaitTask() call. The address ends in a slash that must not be
    // doubled in the request.
    AvwxService service() const { return AvwxService(server->url(u"/"_s).toString(), kToken); }

private slots:
    void init() { server = std::make_unique<HttpFixtureServer>(); }

    void metarRequestAsSentAndDecoded()
    {
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(kGmmn));
        // Spaces and lower case are deliberate: the target below must contain the trimmed,
        // upper-case GMMN.
        const AvwxAnswer<AvwxMetar> answer = awaitTask(service().fetchMetar(u"  gmmn "_s));
        QVERIFY(answer);
        // A successful answer leaves the failure text empty, so a caller can tell the two cases
        // apart by either member.
        QCOMPARE(answer.failure, QString());

        // One fetch sends one request.
        QCOMPARE(server->requests().size(), 1);
        const HttpFixtureServer::Request request = server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, "/api/metar/GMMN" + kQuery);
        QCOMPARE(request.header("Authorization"), "Token " + kToken.toUtf8());

        const AvwxMetar& metar = *answer.report;
        QCOMPARE(metar.raw, u"GMMN 161200Z 25012KT CAVOK 21/10 Q1013 NOSIG"_s);
        QCOMPARE(metar.flightRules, u"VFR"_s);
        QCOMPARE(metar.windDirection, std::optional<int>(250));
        QCOMPARE(metar.windSpeed, std::optional<int>(12));
        QCOMPARE(metar.temperature, std::optional<double>(21.0));
        // The unit comes from the answer's "units" when the altimeter has none of its own.
        QCOMPARE(metar.altimeterHpa, std::optional<double>(1013.0));
    }

    // The TAF goes to its own path but carries the same query and the same token header as the
    // METAR.
    void tafRequestAsSentAndDecoded()
    {
        server->addRoute("GET", u"/api/taf/GMMX"_s, json(R"({"raw": "TAF GMMX 161100Z 1612/1712 VRB05KT CAVOK"})"));
        const AvwxAnswer<AvwxTaf> answer = awaitTask(service().fetchTaf(u"gmmx"_s));
        QVERIFY(answer);
        QCOMPARE(answer.report->raw, u"TAF GMMX 161100Z 1612/1712 VRB05KT CAVOK"_s);
        QCOMPARE(server->requests().first().target, "/api/taf/GMMX" + kQuery);
        QCOMPARE(server->requests().first().header("Authorization"), "Token " + kToken.toUtf8());
    }

    // The base may carry a path of its own and a trailing slash.
    void baseWithAPathAndATrailingSlash()
    {
        server->addRoute("GET", u"/avwx/api/metar/GMAD"_s, json(R"({"raw": "GMAD"})"));
        const AvwxService avwx(server->url(u"/avwx/"_s).toString(), kToken);
        QVERIFY(awaitTask(avwx.fetchMetar(u"GMAD"_s)));
        // The base's own path is kept and its trailing slash merges with the following one: /avwx/
        // and api/metar/GMAD give /avwx/api/metar/GMAD.
        QCOMPARE(server->requests().first().target, "/avwx/api/metar/GMAD" + kQuery);
    }

    void blankStationSendsNothing()
    {
        // Spaces alone and a null string are both blank once trimmed; both end in no report
        // without a warning being announced here.
        const AvwxAnswer<AvwxMetar> metar = awaitTask(service().fetchMetar(u"   "_s));
        const AvwxAnswer<AvwxTaf> taf = awaitTask(service().fetchTaf(QString()));
        QVERIFY(!metar);
        QVERIFY(!taf);
        // Gives the server a turn to accept a connection that might have been made; without it the
        // count of 0 could just be too early.
        QCoreApplication::processEvents();
        QCOMPARE(server->requests().size(), 0);
    }

    // Whatever the station holds, it stays one segment below /api/metar/.
    void stationIsOnePathSegment_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QByteArray>("segment");
        QTest::newRow("slash") << u"gm/mn"_s << QByteArray("GM%2FMN");
        // The slash is encoded, so the two dots remain part of a longer segment and do not climb
        // to /api/taf.
        QTest::newRow("climb") << u"../taf"_s << QByteArray("..%2FTAF");
        QTest::newRow("dots inside") << u"a.b"_s << QByteArray("A.B");
        QTest::newRow("query") << u"x?y=1"_s << QByteArray("X%3FY%3D1");
        QTest::newRow("fragment") << u"a#b"_s << QByteArray("A%23B");
        QTest::newRow("space") << u"gm mn"_s << QByteArray("GM%20MN");
        // The text is put in upper case and then its percent sign is encoded as %25, giving %252F.
        // Taking %2f as already encoded would turn it into a slash on the server.
        QTest::newRow("percent") << u"%2f"_s << QByteArray("%252F");
        // Upper case comes first: é becomes É, whose UTF-8 bytes are C3 89.
        QTest::newRow("accent") << u"é"_s << QByteArray("%C3%89");
    }

    void stationIsOnePathSegment()
    {
        QFETCH(QString, station);
        QFETCH(QByteArray, segment);
        // No route is registered, so the server answers 404 and the client logs it. The target can
        // still be read from the recorded request.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^AVWX METAR .* failed: 404"_s));
        const AvwxAnswer<AvwxMetar> answer = awaitTask(service().fetchMetar(station));
        QVERIFY(!answer);
        QCOMPARE(answer.failure, u"HTTP 404"_s);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().target, "/api/metar/" + segment + kQuery);
    }

    // "." and ".." would leave the segment; they are no station and are never sent.
    void dotsAloneAreNoStation_data()
    {
        QTest::addColumn<QString>("station");
        QTest::newRow("dot") << u"."_s;
        // The spaces are trimmed before the dots are judged, so padding does not let them through.
        QTest::newRow("dot dot") << u" .. "_s;
        QTest::newRow("three dots") << u"..."_s;
    }

    void dotsAloneAreNoStation()
    {
        QFETCH(QString, station);
        // The pattern is anchored at both ends: the log names the dots and the reason, and nothing
        // after it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^AVWX METAR \\.+ error: not a station$"_s));
        const AvwxAnswer<AvwxMetar> answer = awaitTask(service().fetchMetar(station));
        QVERIFY(!answer);
        QCOMPARE(answer.failure, u"not a station"_s);
        QCoreApplication::processEvents();
        QCOMPARE(server->requests().size(), 0);
    }

    void refusalGivesNoReportAndOneLogLine()
    {
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(R"({"error": "Token is not valid"})", 401));
        // Compared in full: the log line holds the status and the server's body, while the answer
        // itself carries just "HTTP 401".
        QTest::ignoreMessage(QtWarningMsg, R"(AVWX METAR GMMN failed: 401 {"error": "Token is not valid"})");
        const AvwxAnswer<AvwxMetar> answer = awaitTask(service().fetchMetar(u"GMMN"_s));
        QVERIFY(!answer);
        QCOMPARE(answer.failure, u"HTTP 401"_s);
    }

    void unusableAnswersGiveNoReport_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // Valid JSON is not enough, the top level has to be an object even if the list contains a
        // usable report.
        QTest::newRow("a list") << QByteArray(R"([{"raw": "GMMN"}])") << u"not a JSON object"_s;
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << u"invalid JSON"_s;
        QTest::newRow("raw is an object") << QByteArray(R"({"raw": {"text": "GMMN"}})") << u"\"raw\" is not a text"_s;
        QTest::newRow("wind is a text") << QByteArray(R"({"wind_speed": "12"})") << u"\"wind_speed\" is not an object"_s;
        // The object is there but its value is a list. A value of the wrong type refuses the
        // report, unlike a null value, which the table further down reads as absent.
        QTest::newRow("value is a list") << QByteArray(R"({"temperature": {"value": [21]}})") << u"neither a number"_s;
    }

    void unusableAnswersGiveNoReport()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(body));
        // The reason is a fragment of the log line and is escaped so that its characters are
        // matched literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^AVWX METAR GMMN error: .*"_s + QRegularExpression::escape(reason)));
        const AvwxAnswer<AvwxMetar> answer = awaitTask(service().fetchMetar(u"GMMN"_s));
        QVERIFY(!answer);
        // The details went to the log; the card reads a few words.
        QCOMPARE(answer.failure, u"réponse illisible"_s);
    }

    // A report a screen lays out at once: 20,000 characters of raw METAR or TAF, 200 of flight
    // rules. A longer text refuses that report with a log line and a few words for the card.
    void overLongTextsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("read");
        // The bound is inclusive: 20,000 characters are read, 20,001 in the next row are refused.
        QTest::newRow("METAR at the bound") << u"metar"_s << u"raw"_s << 20000 << true;
        QTest::newRow("METAR over") << u"metar"_s << u"raw"_s << 20001 << false;
        QTest::newRow("METAR of a megabyte") << u"metar"_s << u"raw"_s << 1000 * 1000 << false;
        QTest::newRow("flight rules at the bound") << u"metar"_s << u"flight_rules"_s << 200 << true;
        QTest::newRow("flight rules over") << u"metar"_s << u"flight_rules"_s << 201 << false;
        QTest::newRow("TAF at the bound") << u"taf"_s << u"raw"_s << 20000 << true;
        QTest::newRow("TAF over") << u"taf"_s << u"raw"_s << 20001 << false;
    }
    void overLongTextsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, member);
        QFETCH(int, length);
        QFETCH(bool, read);
        // Plain letters need no JSON escapes, so the decoded length equals the number in the
        // table.
        const QString text(length, u'W');
        server->addRoute("GET", u"/api/"_s + kind + u"/GMMN"_s, json(QJsonDocument(QJsonObject{{member, text}}).toJson()));
        if (!read)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(u"AVWX %1 GMMN error: \"%2\" is %3 characters long, over the %4 it may hold"_s
                                                              .arg(kind.toUpper(), member).arg(length).arg(member == u"raw"_s ? 20000 : 200)));
        // The two report types differ, so both branches reduce their answer to the same two texts,
        // which are compared once below.
        QString shown;
        QString failure;
        if (kind == u"metar"_s) {
            const AvwxAnswer<AvwxMetar> answer = awaitTask(service().fetchMetar(u"GMMN"_s));
            // The report is read just when the answer holds one; a refused one shows as an empty
            // text.
            shown = answer ? (member == u"raw"_s ? answer.report->raw : answer.report->flightRules) : QString();
            failure = answer.failure;
        } else {
            const AvwxAnswer<AvwxTaf> answer = awaitTask(service().fetchTaf(u"GMMN"_s));
            shown = answer ? answer.report->raw : QString();
            failure = answer.failure;
        }
        // All or nothing: a text over the bound is not shortened, it leaves no text at all.
        QCOMPARE(shown, read ? text : QString());
        QCOMPARE(failure, read ? QString() : u"rapport trop long"_s);
    }

    void unreachableServiceGivesNoReport()
    {
        QTcpServer closed;
        // Without a port number the system picks a free one. Closing the server again leaves a
        // port on which nothing listens, so the connection fails.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const AvwxService avwx(u"http://127.0.0.1:%1"_s.arg(port), kToken);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^AVWX TAF GMMN error: "_s));
        const AvwxAnswer<AvwxTaf> answer = awaitTask(avwx.fetchTaf(u"GMMN"_s));
        QVERIFY(!answer);
        // Neither the transport's error nor the service's address reach the card.
        QCOMPARE(answer.failure, u"service injoignable"_s);
    }

    // Only https reaches the outside world.
    void plainHttpElsewhereIsRefused()
    {
        const AvwxService avwx(u"http://avwx.example"_s, kToken);
        // The refusal concerns the address itself, so the test does not depend on whether that
        // host exists.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^AVWX METAR GMMN error: Address refused"_s));
        QVERIFY(!awaitTask(avwx.fetchMetar(u"GMMN"_s)));
    }

    void settingsGiveTheBaseAndTheToken()
    {
        server->addRoute("GET", u"/api/metar/GMMN"_s, json(kGmmn));
        // The default constructor takes its base and token from these two variables, so they are
        // set before the client is built.
        qputenv("SKYVANE_AVWX_BASE", server->url(u"/"_s).toString().toUtf8());
        qputenv("SKYVANE_AVWX_TOKEN", kToken.toUtf8());
        const AvwxService avwx;
        // Removed before the fetch, which shows that the constructor has kept the values. It also
        // keeps them from reaching other tests if a check below fails.
        qunsetenv("SKYVANE_AVWX_BASE");
        qunsetenv("SKYVANE_AVWX_TOKEN");
        QVERIFY(awaitTask(avwx.fetchMetar(u"GMMN"_s)));
        QCOMPARE(server->requests().first().header("Authorization"), "Token " + kToken.toUtf8());
    }

    // An invalid QVariant means that the member must be empty, which keeps "no value" apart from a
    // value of 0.
    void metarValues_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("flightRules");
        QTest::addColumn<QVariant>("direction");
        QTest::addColumn<QVariant>("speed");
        QTest::addColumn<QVariant>("temperature");
        QTest::addColumn<QVariant>("qnh");
        const QVariant none;
        QTest::newRow("empty answer") << QByteArray("{}") << QString() << QString() << none << none << none << none;
        // Null is accepted both for a whole member and for the value inside it, and reads like an
        // absent member.
        QTest::newRow("nulls") << QByteArray(R"({"raw": null, "flight_rules": null, "wind_direction": null,
                                              "wind_speed": {"value": null}, "temperature": null, "altimeter": null})")
                               << QString() << QString() << none << none << none << none;
        QTest::newRow("direction as text") << QByteArray(R"({"wind_direction": {"value": "250"}})") << QString()
                                           << QString() << QVariant(250) << none << none << none;
        // "VRB" is no number, so the direction stays empty without refusing the report; the speed
        // of 3 is still read.
        QTest::newRow("variable direction") << QByteArray(R"({"wind_direction": {"value": "VRB"}, "wind_speed": {"value": 3}})")
                                            << QString() << QString() << none << QVariant(3) << none << none;
        // Fractions are cut towards zero and not rounded: 249.9 gives 249 and -3.7 gives -3.
        QTest::newRow("fraction truncated") << QByteArray(R"({"wind_direction": {"value": 249.9}, "wind_speed": {"value": -3.7}})")
                                            << QString() << QString() << QVariant(249) << QVariant(-3) << none << none;
        // 1e12 does not fit into an int, so the speed is left empty instead of wrapping round to a
        // wrong one.
        QTest::newRow("huge speed") << QByteArray(R"({"wind_speed": {"value": 1e12}})") << QString() << QString() << none
                                    << none << none << none;
        QTest::newRow("integer temperature") << QByteArray(R"({"temperature": {"value": 12}})") << QString() << QString()
                                             << none << none << QVariant(12.0) << none;
        QTest::newRow("temperature as text") << QByteArray(R"({"temperature": {"value": "-3.5"}})") << QString()
                                             << QString() << none << none << QVariant(-3.5) << none;
        // "inf" could be converted to a floating-point infinity, but it is not accepted as a
        // temperature.
        QTest::newRow("temperature not a number") << QByteArray(R"({"temperature": {"value": "inf"}})") << QString()
                                                  << QString() << none << none << none << none;
        // 29.92 times 33.8639 is about 1013.21 hPa.
        QTest::newRow("own unit inHg") << QByteArray(R"({"altimeter": {"value": 29.92, "unit": "inHg"}})") << QString()
                                       << QString() << none << none << none << QVariant(29.92 * 33.8639);
        QTest::newRow("own unit hPa") << QByteArray(R"({"altimeter": {"value": 1013, "unit": "hPa"}})") << QString()
                                      << QString() << none << none << none << QVariant(1013.0);
        // Converting 1013 as inches would give more than 34,000 hPa, so taking the wrong unit
        // would show clearly.
        QTest::newRow("own unit wins") << QByteArray(R"({"altimeter": {"value": 1013, "unit": "hPa"}, "units": {"altimeter": "inHg"}})")
                                       << QString() << QString() << none << none << none << QVariant(1013.0);
        // A value written as text is converted as well: 30.01 times 33.8639 is about 1016.26 hPa.
        QTest::newRow("answer's unit inHg") << QByteArray(R"({"altimeter": {"value": "30.01"}, "units": {"altimeter": "inHg"}})")
                                            << QString() << QString() << none << none << none
                                            << QVariant(30.01 * 33.8639);
        // A unit that is not recognised gives no QNH, and the value is not passed through as if it
        // were hPa.
        QTest::newRow("mbar") << QByteArray(R"({"altimeter": {"value": 1013, "unit": "mbar"}})") << QString() << QString()
                              << none << none << none << none;
        // An empty unit still counts as the altimeter's own, so the answer's hPa is not consulted
        // and the QNH stays empty.
        QTest::newRow("empty unit") << QByteArray(R"({"altimeter": {"value": 1013, "unit": ""}, "units": {"altimeter": "hPa"}})")
                                    << QString() << QString() << none << none << none << none;
        QTest::newRow("no unit anywhere") << QByteArray(R"({"altimeter": {"value": 1013}})") << QString() << QString()
                                          << none << none << none << none;
        QTest::newRow("no value") << QByteArray(R"({"altimeter": {"unit": "hPa"}})") << QString() << QString() << none
                                  << none << none << none;
        // An odd altimeter costs the QNH only.
        QTest::newRow("answer's unit a number")
            << QByteArray(R"({"raw": "GMMN 161200Z 1013", "altimeter": {"value": 1013}, "units": {"altimeter": 1}})")
            << u"GMMN 161200Z 1013"_s << QString() << none << none << none << none;
        // The speed of 5 after the odd altimeter shows that the other members are still decoded.
        QTest::newRow("own unit an object")
            << QByteArray(R"({"raw": "GMMN", "altimeter": {"value": 1013, "unit": {}}, "wind_speed": {"value": 5}})")
            << u"GMMN"_s << QString() << none << QVariant(5) << none << none;
        QTest::newRow("altimeter a text") << QByteArray(R"({"raw": "GMMN", "altimeter": "Q1013"})") << u"GMMN"_s << QString()
                                          << none << none << none << none;
        // The flight rules keep the case in which they arrive.
        QTest::newRow("texts") << QByteArray(R"({"raw": "GMMX 161200Z", "flight_rules": "mvfr"})") << u"GMMX 161200Z"_s
                               << u"mvfr"_s << none << none << none << none;
    }

    void metarValues()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, raw);
        QFETCH(QString, flightRules);
        QFETCH(QVariant, direction);
        QFETCH(QVariant, speed);
        QFETCH(QVariant, temperature);
        QFETCH(QVariant, qnh);
        const AvwxMetar metar = decode(answer);
        QCOMPARE(metar.raw, raw);
        QCOMPARE(metar.flightRules, flightRules);
        // Presence is compared before the value, so the optional is read just when it is known to
        // hold something.
        QCOMPARE(metar.windDirection.has_value(), direction.isValid());
        if (direction.isValid())
            QCOMPARE(*metar.windDirection, direction.toInt());
        QCOMPARE(metar.windSpeed.has_value(), speed.isValid());
        if (speed.isValid())
            QCOMPARE(*metar.windSpeed, speed.toInt());
        QCOMPARE(metar.temperature.has_value(), temperature.isValid());
        if (temperature.isValid())
            QCOMPARE(*metar.temperature, temperature.toDouble());
        QCOMPARE(metar.altimeterHpa.has_value(), qnh.isValid());
        // A small tolerance, because the products in the table and in the client need not round in
        // the same way.
        if (qnh.isValid())
            QVERIFY(qAbs(*metar.altimeterHpa - qnh.toDouble()) < 1e-9);
    }

    void inchesOfMercuryToHectopascals()
    {
        // 29.92 times 33.8639 is 1013.2079, about 0.002 from the rounded figure and so within the
        // 0.01 allowed.
        QVERIFY(qAbs(*Avwx::toHectopascals(29.92, u"inHg"_s) - 1013.21) < 0.01);
        QCOMPARE(*Avwx::toHectopascals(1013, u"hPa"_s), 1013.0);
        // Units are matched with their exact case: "HPA" is not "hPa" and gives no value.
        QVERIFY(!Avwx::toHectopascals(1013, u"HPA"_s));
    }
};

SKYVANE_TEST_MAIN(AvwxServiceTest)
#include "tst_avwx_service.moc"
