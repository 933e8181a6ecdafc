// The NOTAM service against a loopback stand-in of the FAA NOTAM API: the codes asked, each
// request's address, query and headers, every page read, the answers' charsets and shapes,
// the failures of one code and of several, and credentials that never reach a log line or an
// error text.
#include "AwaitTask.h"
#include "core/AppException.h"
#include "LogCapture.h"
#include "NotamApiFixture.h"
#include "notam/NotamService.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// These tests run a real NotamService over HTTP against a local fixture server and check both what
// it returns and what it sent. A test first stocks the fixture with NOTAMs or fixed answers, then
// runs a search to its end, and last compares the result with the requests the server recorded.
// The rule behind many of them is that a search of one code throws when it fails, while a search
// of several returns what it found and lists the failing codes. The fixture is the only state the
// tests share, and it is built anew before each run.
Q_DECLARE_METATYPE(HttpFixtureServer::Response)

namespace {

// Location and title go into one string, as in "GMMX A0001/26", so one list comparison checks the
// records, their code and their order.
QStringList titlesOf(const QList<Notam>& notams)
{
    QStringList out;
    for (const Notam& notam : notams)
        out.append(notam.icaoLocation + u' ' + notam.title);
    return out;
}

// Both ends are included and the number is padded to four digits: GMMX from 1 to 2 gives "GMMX
// A0001/26" and "GMMX A0002/26". This must stay in step with the titles of the records the fixture
// makes.
QStringList expectedTitles(const QString& location, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out.append(u"%1 A%2/26"_s.arg(location).arg(n, 4, 10, QLatin1Char('0')));
    return out;
}

} // namespace

class NotamServiceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<NotamApiFixture> api;

    // The long default keeps a slow machine from failing tests that are not about time-outs. Tests
    // with a hanging answer pass 300 ms instead, or they would wait the full 20 s.
    NotamService::Config config(std::chrono::milliseconds timeout = 20s) const
    {
        return {api->base(), NotamApiFixture::kClientId, NotamApiFixture::kClientSecret, timeout};
    }

    NotamSearch fetch(const QString& text, std::chrono::milliseconds timeout = 20s)
    {
        // The service is a local that lives until awaitTask returns. It must outlast the search,
        // because a search stops once its service is gone.
        const NotamService service(config(timeout));
        return awaitTask(service.fetchNotams(text));
    }

    // The message of a search that must fail.
    QString failureOf(const QString& text, std::chrono::milliseconds timeout = 20s)
    {
        try {
            fetch(text, timeout);
        } catch (const AppException& e) {
            return e.message();
        }
        // No expected message reads like this, so a search that wrongly succeeds fails the
        // caller's comparison with a clear text.
        return u"(no failure)"_s;
    }

private slots:
    // Qt Test calls init before each test function and again before each row of a table, so
    // stocked answers and recorded requests do not carry over.
    void init() { api = std::make_unique<NotamApiFixture>(); }

    void normalisedCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // Case is levelled before repeats are dropped: gmmx, GMMX and gmad become GMMX, GMMX and
        // GMAD, and then GMMX and GMAD.
        QTest::newRow("blanks, commas, repeats, case, line break")
            << u" gmmx, GMMX  gmad\n"_s << QStringList{u"GMMX"_s, u"GMAD"_s};
        QTest::newRow("only separators") << u" , ,\n\t"_s << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("tabs and carriage returns") << u"gmmn\tgmme\r\ngmmx"_s << QStringList{u"GMMN"_s, u"GMME"_s, u"GMMX"_s};
        // A no-break space, common in text pasted from web pages, separates codes like any other
        // blank.
        QTest::newRow("no-break space") << u"gmmn\u00a0gmme"_s << QStringList{u"GMMN"_s, u"GMME"_s};
        // Only blanks and commas separate. A semicolon stays inside, so this is one code and would
        // be sent as one request.
        QTest::newRow("other marks stay in the code") << u"gmmn;gmme"_s << QStringList{u"GMMN;GMME"_s};
        QTest::newRow("first seen order") << u"gmad gmmx gmad gmmn gmmx"_s << QStringList{u"GMAD"_s, u"GMMX"_s, u"GMMN"_s};
    }
    void normalisedCodes()
    {
        QFETCH(QString, text);
        QTEST(NotamService::normalisedCodes(text), "codes");
    }

    void oneCodeRequest()
    {
        api->add(u"GMMX"_s, 2);
        const NotamSearch found = fetch(u" gmmx "_s);
        QCOMPARE(titlesOf(found.notams), expectedTitles(u"GMMX"_s, 1, 2));
        QVERIFY(found.failures.isEmpty());

        // The list is held in a local so that the reference taken from it below stays valid.
        const QList<HttpFixtureServer::Request> requests = api->server.requests();
        QCOMPARE(requests.size(), 1);
        const HttpFixtureServer::Request& request = requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The first page is asked for without a pageNum; everyPage shows the parameter added from
        // page 2 on. The whole target is compared, so the order of the parameters counts too.
        QCOMPARE(request.target, QByteArray("/notamapi/v1/notams?icaoLocation=GMMX&responseFormat=geoJson&pageSize=100"));
        QCOMPARE(request.header("client_id"), NotamApiFixture::kClientId.toUtf8());
        QCOMPARE(request.header("client_secret"), NotamApiFixture::kClientSecret.toUtf8());
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    }

    // Nothing typed: the service is asked for the empty location once.
    void noCode()
    {
        const NotamSearch found = fetch(u" , "_s);
        // An empty list of codes is no error: the search ends normally with nothing found.
        QVERIFY(found.notams.isEmpty());
        QCOMPARE(api->server.requests().size(), 1);
        QCOMPARE(api->server.requests().first().target,
                 QByteArray("/notamapi/v1/notams?icaoLocation=&responseFormat=geoJson&pageSize=100"));
    }

    // One request per code, in the order first typed, each sent once the one before has ended.
    void codesOneAfterAnother()
    {
        api->add(u"GMMX"_s, 1);
        api->add(u"GMAD"_s, 2);
        // Only the first answer is held back. If both codes were asked at once, the arrivals would
        // lie close together instead of at least 300 ms apart.
        api->delaysMs.insert(u"GMMX"_s, 300);
        const NotamSearch found = fetch(u" gmmx, GMMX  gmad\n"_s);
        QCOMPARE(api->requestedLocations(), (QStringList{u"GMMX"_s, u"GMAD"_s}));
        // The results follow the order of the codes, GMMX with one record and then GMAD with two.
        QCOMPARE(titlesOf(found.notams), expectedTitles(u"GMMX"_s, 1, 1) + expectedTitles(u"GMAD"_s, 1, 2));
        QCOMPARE(api->arrivals.size(), 2);
        QVERIFY2(api->arrivals.at(1) - api->arrivals.at(0) >= 300, "the second code was asked before the first had answered");
        for (const HttpFixtureServer::Request& request : api->server.requests())
            QCOMPARE(request.target, "/notamapi/v1/notams?icaoLocation="_ba + NotamApiFixture::locationOf(request).toLatin1()
                                         + "&responseFormat=geoJson&pageSize=100");
    }

    // Every page is read, one code or several.
    void everyPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one code") << u"GMMX"_s;
        QTest::newRow("several codes") << u"GMMX GMAD"_s;
    }
    void everyPage()
    {
        QFETCH(QString, text);
        // At 100 a page, 230 records need three pages of 100, 100 and 30. GMAD's 3 fit on one
        // page, so no second request is expected for it.
        api->add(u"GMMX"_s, 230);
        api->add(u"GMAD"_s, 3);
        const NotamSearch found = fetch(text);
        QStringList expected = expectedTitles(u"GMMX"_s, 1, 230);
        // Three requests for GMMX and no fourth: the service stops at the announced last page and
        // does not probe for an empty one. GMAD is stocked in both rows but must be asked only
        // when typed.
        QList<QByteArray> targets = {"icaoLocation=GMMX&responseFormat=geoJson&pageSize=100",
                                     "icaoLocation=GMMX&responseFormat=geoJson&pageSize=100&pageNum=2",
                                     "icaoLocation=GMMX&responseFormat=geoJson&pageSize=100&pageNum=3"};
        if (text.contains(u"GMAD"_s)) {
            expected += expectedTitles(u"GMAD"_s, 1, 3);
            targets.append("icaoLocation=GMAD&responseFormat=geoJson&pageSize=100");
        }
        QCOMPARE(titlesOf(found.notams), expected);
        QList<QByteArray> sent;
        // Keeps what follows the question mark, since the path is already checked elsewhere.
        for (const HttpFixtureServer::Request& request : api->server.requests())
            sent.append(request.target.mid(request.target.indexOf('?') + 1));
        QCOMPARE(sent, targets);
    }

    // A service that keeps announcing pages is read up to 50 pages.
    void pagesAreBounded()
    {
        // Page 0 as the key stands for whichever page is asked, so this one answer serves all 50
        // requests. Without a bound the announced million pages would keep the search going.
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withBody(
            NotamApiFixture::page({NotamApiFixture::notam(u"GMMX"_s, 1)}, 1, 100, 1000000, 1000000)));
        const NotamSearch found = fetch(u"GMMX"_s);
        QCOMPARE(api->server.requests().size(), 50);
        // One record came with each of the 50 pages. They are all the same NOTAM, so this also
        // shows that the search does not drop repeats.
        QCOMPARE(found.notams.size(), 50);
    }

    void refusedAnswerOfOneCode()
    {
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withStatus(404).withBody("no such location"));
        // For one code the message carries the answer's body as well as its status. The reason
        // listed for a code among several holds the status alone.
        QCOMPARE(failureOf(u"gmmx"_s), u"Failed to load NOTAMs. Status Code: 404, Body: no such location"_s);
    }

    // A search of one code fails as a whole; its message names no address or credential.
    void failuresOfOneCode_data()
    {
        QTest::addColumn<HttpFixtureServer::Response>("answer");
        QTest::addColumn<QString>("message");
        // A common base for the rows: each with... call gives a changed copy and leaves this one
        // as it is, so no row affects the next.
        const HttpFixtureServer::Response ok = HttpFixtureServer::Response().withHeader("Content-Type", "application/json");
        QTest::newRow("server error") << ok.withStatus(500).withBody("{}")
                                      << u"Failed to load NOTAMs. Status Code: 500, Body: {}"_s;
        QTest::newRow("no content") << ok.withStatus(204) << u"Failed to load NOTAMs. Status Code: 204, Body: "_s;
        // The 0.3 s is the 300 ms time-out that failuresOfOneCode passes; change the two together.
        QTest::newRow("time-out") << ok.hanging() << u"No answer from the NOTAM service within 0.3 s."_s;
        // The connection closes after 10 of the 4000 bytes, so the body is cut short. That must
        // count as a network error, not as an answer that is not valid JSON.
        QTest::newRow("dropped") << ok.withBody(QByteArray(4000, ' ')).withDropAfter(10)
                                 << u"The NOTAM service could not be reached (network error)."_s;
        QTest::newRow("not JSON") << ok.withBody("<html>maintenance</html>")
                                  << u"The NOTAM service's answer could not be read: it is not valid JSON"_s;
        QTest::newRow("a list at the top") << ok.withBody("[]")
                                           << u"The NOTAM service's answer could not be read: it is not a JSON object"_s;
        QTest::newRow("items not a list") << ok.withBody(R"({"items":{}})")
                                          << u"The NOTAM service's answer could not be read: \"items\" is not a list"_s;
        // A number sent as text is refused rather than converted, even when it would read as one.
        QTest::newRow("totalPages not a number") << ok.withBody(R"({"items":[],"totalPages":"2"})")
                                                 << u"The NOTAM service's answer could not be read: \"totalPages\" is not a number"_s;
    }
    void failuresOfOneCode()
    {
        QFETCH(HttpFixtureServer::Response, answer);
        api->answers.insert({u"GMMX"_s, 0}, answer);
        QTEST(failureOf(u"GMMX"_s, 300ms), "message");
    }

    // Over several codes a failing code is listed with its reason, and the others still count.
    void failuresOfSeveralCodes_data()
    {
        // Mostly the same faults as for one code, but each reason is a short phrase to stand
        // beside its code, not a full sentence.
        QTest::addColumn<HttpFixtureServer::Response>("answer");
        QTest::addColumn<QString>("reason");
        const HttpFixtureServer::Response ok = HttpFixtureServer::Response().withHeader("Content-Type", "application/json");
        QTest::newRow("server error") << ok.withStatus(500).withBody("{}") << u"Status Code: 500"_s;
        QTest::newRow("unauthorised") << ok.withStatus(401).withBody(R"({"error":"Invalid Client"})") << u"Status Code: 401"_s;
        QTest::newRow("time-out") << ok.hanging() << u"no answer within 0.3 s"_s;
        QTest::newRow("dropped") << ok.withBody(QByteArray(4000, ' ')).withDropAfter(10) << u"network error"_s;
        QTest::newRow("not JSON") << ok.withBody("{items:") << u"bad answer: it is not valid JSON"_s;
        QTest::newRow("items not a list") << ok.withBody(R"({"items":"none"})") << u"bad answer: \"items\" is not a list"_s;
    }
    void failuresOfSeveralCodes()
    {
        QFETCH(HttpFixtureServer::Response, answer);
        QFETCH(QString, reason);
        // The failing code is put between two good ones, so the test shows both that earlier
        // results are kept and that the search goes on to the next code.
        api->add(u"GMMN"_s, 1);
        api->add(u"GMAD"_s, 2);
        api->answers.insert({u"GMMX"_s, 0}, answer);
        const NotamSearch found = fetch(u"GMMN GMMX GMAD"_s, 300ms);
        QCOMPARE(titlesOf(found.notams), expectedTitles(u"GMMN"_s, 1, 1) + expectedTitles(u"GMAD"_s, 1, 2));
        // Comparing the whole list also makes sure that the two good codes are not reported as
        // failed.
        QCOMPARE(found.failures, (QList<NotamCodeFailure>{{u"GMMX"_s, reason}}));
        QCOMPARE(api->requestedLocations(), (QStringList{u"GMMN"_s, u"GMMX"_s, u"GMAD"_s}));
    }

    // Even with nothing found, a search of several codes does not throw. The caller has to look at
    // the failures to tell this from a search without results.
    void everyCodeFails()
    {
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withStatus(500));
        api->answers.insert({u"GMAD"_s, 0}, HttpFixtureServer::Response().withStatus(503));
        const NotamSearch found = fetch(u"GMMX,GMAD"_s);
        QVERIFY(found.notams.isEmpty());
        QCOMPARE(found.failures, (QList<NotamCodeFailure>{{u"GMMX"_s, u"Status Code: 500"_s}, {u"GMAD"_s, u"Status Code: 503"_s}}));
    }

    // A code whose second page fails keeps its first page and is listed as failed.
    void laterPageFails()
    {
        api->add(u"GMMX"_s, 150);
        api->add(u"GMAD"_s, 1);
        // Only page 2 is overridden. Page 1 still comes from the stocked records, so 100 of the
        // 150 arrive before the failure.
        api->answers.insert({u"GMMX"_s, 2}, HttpFixtureServer::Response().withStatus(502));
        const NotamSearch found = fetch(u"GMMX GMAD"_s);
        // Those 100 are kept, and GMAD is still asked after the failure.
        QCOMPARE(titlesOf(found.notams), expectedTitles(u"GMMX"_s, 1, 100) + expectedTitles(u"GMAD"_s, 1, 1));
        QCOMPARE(found.failures, (QList<NotamCodeFailure>{{u"GMMX"_s, u"Status Code: 502"_s}}));
        // One code alone fails as a whole.
        QCOMPARE(failureOf(u"GMMX"_s), u"Failed to load NOTAMs. Status Code: 502, Body: "_s);
    }

    // A NOTAM that cannot be read is set aside alone, with a line in the log: the page's other
    // NOTAMs are kept, and the search tells how many of that code were left out.
    void unreadableNotamIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("reason");
        // Wraps a value in the levels an item has around its NOTAM, so that the rows using it go
        // wrong at the notam itself or inside it.
        const auto notamItem = [](const QByteArray& notam) {
            return R"({"properties":{"coreNOTAMData":{"notam":)" + notam + "}}}";
        };
        QTest::newRow("item a number") << QByteArray("3") << u"it is not an object"_s;
        QTest::newRow("item a text") << QByteArray(R"("GMMX")") << u"it is not an object"_s;
        // The reason names the outermost level that has the wrong type. A null at the same place
        // is accepted as empty, as answerShapes shows.
        QTest::newRow("properties a text") << QByteArray(R"({"properties":"x"})") << u"\"properties\" is not an object"_s;
        QTest::newRow("coreNOTAMData a list") << QByteArray(R"({"properties":{"coreNOTAMData":[]}})")
                                              << u"\"coreNOTAMData\" is not an object"_s;
        QTest::newRow("notam a number") << notamItem("1") << u"\"notam\" is not an object"_s;
        QTest::newRow("id a number") << notamItem(R"({"id":5})") << u"The NOTAM field \"id\" is not text."_s;
        QTest::newRow("text a list") << notamItem(R"({"text":[]})") << u"The NOTAM field \"text\" is not text."_s;
        // One character over the bound of 20000. The message gives the length found and the bound,
        // and not the text itself.
        QTest::newRow("text a character too long")
            << notamItem(R"({"text":")" + QByteArray(20001, 'W') + R"("})")
            << u"The NOTAM field \"text\" is 20001 characters long, over the 20000 it may hold."_s;
        QTest::newRow("location of a kilobyte")
            << notamItem(R"({"icaoLocation":")" + QByteArray(1000, 'G') + R"("})")
            << u"The NOTAM field \"icaoLocation\" is 1000 characters long, over the 200 it may hold."_s;
    }
    void unreadableNotamIsSetAside()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, reason);
        const auto item = [](int n) {
            return QJsonDocument(QJsonObject{{u"properties"_s, QJsonObject{{u"coreNOTAMData"_s,
                                   QJsonObject{{u"notam"_s, NotamApiFixture::notam(u"GMMX"_s, n)}}}}}}).toJson(QJsonDocument::Compact);
        };
        // The bad item sits between two good ones numbered 1 and 3. The titles must therefore jump
        // from A0001 to A0003, and the log must speak of item 2, counting from one.
        const QByteArray body = R"({"totalPages":1,"items":[)" + item(1) + ',' + bad + ',' + item(3) + "]}";
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withHeader("Content-Type", "application/json").withBody(body));
        api->add(u"GMAD"_s, 1);

        // The capture has to exist before the searches run, or their log lines would be missed.
        const LogCapture capture;
        // The same body is read by a search of one code and by one of two, because a NOTAM set
        // aside must not turn either into a failure.
        for (const QString& codes : {u"GMMX"_s, u"GMMX GMAD"_s}) {
            const NotamSearch found = fetch(codes);
            const QStringList gmmx{u"GMMX A0001/26"_s, u"GMMX A0003/26"_s};
            QCOMPARE(titlesOf(found.notams), codes == u"GMMX"_s ? gmmx : gmmx + expectedTitles(u"GMAD"_s, 1, 1));
            QCOMPARE(found.setAside, (QList<NotamsSetAside>{{u"GMMX"_s, 1}}));
            QVERIFY(found.failures.isEmpty());
        }
        const QString line = u"skyvane.notam: GMMX: page 1, a NOTAM set aside: item 2: "_s + reason;
        // One line for each of the two searches. The whole line is compared, so its category,
        // code, page, item and reason are all checked.
        QCOMPARE(capture.lines().count(line), 2);
    }

    // Over several pages the NOTAMs set aside add up; the page in the log line says where.
    void setAsideAddsUpOverPages()
    {
        api->add(u"GMMX"_s, 150);
        // Indexes count from zero over all the records, items from one within a page. Index 4 is
        // item 5 of page 1; index 120 is item 21 of page 2, as 120 - 100 + 1 = 21.
        api->notams[u"GMMX"_s][4].insert(u"text"_s, 7);
        api->notams[u"GMMX"_s][120].insert(u"series"_s, QJsonObject{});
        // Index 149 is the last record and falls on page 2 as well, so the total has to add one
        // from the first page and two from the second.
        api->notams[u"GMMX"_s][149].insert(u"text"_s, QString(20001, u'W'));
        const LogCapture capture;
        const NotamSearch found = fetch(u"GMMX"_s);
        // 150 records less the 3 set aside. The count for the code is one entry of 3, not one
        // entry per page.
        QCOMPARE(found.notams.size(), 147);
        QCOMPARE(found.setAside, (QList<NotamsSetAside>{{u"GMMX"_s, 3}}));
        QVERIFY(capture.lines().contains(u"skyvane.notam: GMMX: page 1, a NOTAM set aside: item 5: The NOTAM field \"text\" is not text."_s));
        QVERIFY(capture.lines().contains(u"skyvane.notam: GMMX: page 2, a NOTAM set aside: item 21: The NOTAM field \"series\" is not text."_s));
    }

    void answerShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("no items") << QByteArray(R"({"totalCount":0})") << QStringList{};
        QTest::newRow("null items") << QByteArray(R"({"items":null})") << QStringList{};
        // An item without any level still counts as a NOTAM, made up of the fallback values "N/A"
        // and "Unknown".
        QTest::newRow("empty item") << QByteArray(R"({"items":[{}]})") << QStringList{u"N/A Unknown"_s};
        // Null is taken as an empty object at each level, the item itself included, so four items
        // give four records and none is set aside. A value of another type would be.
        QTest::newRow("null levels")
            << QByteArray(R"({"items":[null,{"properties":null},{"properties":{"coreNOTAMData":null}},{"properties":{"coreNOTAMData":{"notam":null}}}]})")
            << QStringList{u"N/A Unknown"_s, u"N/A Unknown"_s, u"N/A Unknown"_s, u"N/A Unknown"_s};
        QTest::newRow("series and number only")
            << QByteArray(R"({"items":[{"properties":{"coreNOTAMData":{"notam":{"series":"A","number":"0123/24"}}}}]})")
            << QStringList{u"N/A A0123/24"_s};
        // Members the service has no use for must not make a NOTAM unreadable, so an answer may
        // carry more than is read here.
        QTest::newRow("members not read are ignored")
            << QByteArray(R"({"items":[{"type":"Feature","geometry":{"type":"Point"},"properties":{"coreNOTAMData":{"notamEvent":{},"notam":{"number":"1","icaoLocation":"GMMX","effectiveStart":"2026-01-01"}}}}]})")
            << QStringList{u"GMMX 1"_s};
    }
    void answerShapes()
    {
        QFETCH(QByteArray, body);
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withHeader("Content-Type", "application/json").withBody(body));
        QTEST(titlesOf(fetch(u"GMMX"_s).notams), "titles");
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("no content type: Latin-1") << QByteArray() << QByteArray("ISO-8859-1");
        // Only JSON has UTF-8 as its default. Without a content type, or with another type and no
        // charset, the answer is read as Latin-1.
        QTest::newRow("JSON without charset: UTF-8") << QByteArray("application/json") << QByteArray("UTF-8");
        QTest::newRow("JSON in UTF-8") << QByteArray("application/json; charset=utf-8") << QByteArray("UTF-8");
        QTest::newRow("JSON in ISO-8859-1") << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("ISO-8859-1");
        // A charset that is not known falls back to Latin-1 even for JSON; the UTF-8 default holds
        // only when no charset is named.
        QTest::newRow("unknown charset: Latin-1") << QByteArray("application/json; charset=x-nothing") << QByteArray("ISO-8859-1");
        QTest::newRow("other type without charset: Latin-1") << QByteArray("text/plain") << QByteArray("ISO-8859-1");
    }
    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, encoding);
        // The accents are what tells the charsets apart: É is the one byte C9 in Latin-1 but the
        // two bytes C3 89 in UTF-8. Plain ASCII would pass with either reading.
        const QString text = u"PISTE 08/26 FERMÉE, ACCÈS À L'AÉROGARE"_s;
        QByteArray body = NotamApiFixture::page({NotamApiFixture::notam(u"GMMX"_s, 1, text)}, 1, 100, 1, 1);
        QStringEncoder encoder(encoding.constData());
        // The fixture's page is UTF-8, so it is decoded first and then written again in the row's
        // charset.
        body = encoder.encode(QString::fromUtf8(body));
        HttpFixtureServer::Response answer = HttpFixtureServer::Response().withBody(body);
        // The header is left out altogether for the first row, as an empty value would not be the
        // same case.
        if (!contentType.isEmpty())
            answer = answer.withHeader("Content-Type", contentType);
        api->answers.insert({u"GMMX"_s, 0}, answer);
        const NotamSearch found = fetch(u"GMMX"_s);
        QCOMPARE(found.notams.size(), 1);
        QCOMPARE(found.notams.first().text, text);
    }

    // What is typed reaches the service only as one percent-encoded value.
    void codesArePercentEncoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("value");
        // The ampersand and equals sign must not start a parameter of their own. The code is
        // upper-cased before it is encoded, hence PAGESIZE.
        QTest::newRow("ampersand and equals") << u"gmmx&pageSize=1"_s << QByteArray("GMMX%26PAGESIZE%3D1");
        // A plus left as it is could be read as a blank by a server that decodes form data.
        QTest::newRow("plus") << u"a+b"_s << QByteArray("A%2BB");
        // Typed text counts as plain text, not as already encoded: the percent sign of %20 becomes
        // %25, which gives %2520.
        QTest::newRow("hash and percent") << u"a#b%20"_s << QByteArray("A%23B%2520");
        QTest::newRow("question mark and slash") << u"a?b/c"_s << QByteArray("A%3FB%2FC");
        // Upper-casing turns é into É, whose UTF-8 bytes C3 89 are then each encoded.
        QTest::newRow("accent") << u"gmé"_s << QByteArray("GM%C3%89");
    }
    void codesArePercentEncoded()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, value);
        fetch(text);
        QCOMPARE(api->server.requests().size(), 1);
        const HttpFixtureServer::Request request = api->server.requests().first();
        QCOMPARE(request.target, "/notamapi/v1/notams?icaoLocation="_ba + value + "&responseFormat=geoJson&pageSize=100");
        // Just the three parameters the service sets itself: nothing typed has added a fourth.
        QCOMPARE(request.query.queryItems(QUrl::FullyDecoded).size(), 3);
        // Decoding the value gives back the normalised code, so encoding loses nothing.
        QCOMPARE(NotamApiFixture::locationOf(request), NotamService::normalisedCodes(text).first());
    }

    // Only https reaches the network; http only this machine.
    void onlyHttps()
    {
        // The fixture's own http address is accepted because it is on this machine. Here the host
        // is elsewhere, so the credentials in the headers would cross the network unencrypted.
        const NotamService service({u"http://notams.example.org"_s, NotamApiFixture::kClientId, NotamApiFixture::kClientSecret});
        try {
            awaitTask(service.fetchNotams(u"GMMX"_s));
            QFAIL("a plain http address was used");
        } catch (const AppException& e) {
            QCOMPARE(e.message(), u"The NOTAM service address is refused: only https reaches the network."_s);
        }
        // With several codes the refusal does not throw but is listed for each of them, in its
        // short form.
        const NotamService several({u"http://notams.example.org"_s, NotamApiFixture::kClientId, NotamApiFixture::kClientSecret});
        const NotamSearch found = awaitTask(several.fetchNotams(u"GMMX GMAD"_s));
        QCOMPARE(found.failures.size(), 2);
        QCOMPARE(found.failures.first().reason, u"address refused (https only)"_s);
    }

    void missingSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("base") << u"notam_api_base"_s;
        QTest::newRow("client id") << u"notam_client_id"_s;
        QTest::newRow("client secret") << u"notam_client_secret"_s;
    }
    void missingSettings()
    {
        QFETCH(QString, setting);
        // Starts from a working configuration and empties one setting, so the error can only come
        // from that one.
        NotamService::Config given = config();
        if (setting == u"notam_api_base"_s)
            given.base.clear();
        else if (setting == u"notam_client_id"_s)
            given.clientId = u"  "_s;
        else
            given.clientSecret.clear();
        // A missing setting throws for several codes too, unlike a refused address or a failed
        // request, which are listed per code.
        for (const QString& text : {u"GMMX"_s, u"GMMX GMAD"_s}) {
            const NotamService service(given);
            try {
                awaitTask(service.fetchNotams(text));
                QFAIL("a search ran without its settings");
            } catch (const AppException& e) {
                QCOMPARE(e.message(), u"The NOTAM service is not set up: the setting %1 is empty."_s.arg(setting));
            }
        }
        // The settings are checked before anything is sent.
        QVERIFY(api->server.requests().isEmpty());
    }

    // The service built without arguments reads the settings.
    void readsTheSettings()
    {
        api->add(u"GMAD"_s, 1);
        // The variables must be set before the service is built without arguments below.
        qputenv("SKYVANE_NOTAM_API_BASE", api->base().toUtf8());
        qputenv("SKYVANE_NOTAM_CLIENT_ID", NotamApiFixture::kClientId.toUtf8());
        qputenv("SKYVANE_NOTAM_CLIENT_SECRET", NotamApiFixture::kClientSecret.toUtf8());
        const NotamService service;
        const NotamSearch found = awaitTask(service.fetchNotams(u"gmad"_s));
        // They are removed before the checks, because a failing QCOMPARE leaves the slot at once
        // and would hand them on to later tests.
        qunsetenv("SKYVANE_NOTAM_API_BASE");
        qunsetenv("SKYVANE_NOTAM_CLIENT_ID");
        qunsetenv("SKYVANE_NOTAM_CLIENT_SECRET");
        QCOMPARE(titlesOf(found.notams), expectedTitles(u"GMAD"_s, 1, 1));
        QCOMPARE(api->server.requests().first().header("client_secret"), NotamApiFixture::kClientSecret.toUtf8());
    }

    // Once its service is gone a search sends no further request.
    void stopsWithItsService()
    {
        api->add(u"GMMX"_s, 1);
        api->add(u"GMAD"_s, 1);
        // The delay leaves time to destroy the service while its first answer is still on the way.
        api->delaysMs.insert(u"GMMX"_s, 200);
        bool done = false;
        {
            auto service = std::make_unique<NotamService>(config());
            // The lambda captures nothing and takes the task by value, so both the task and the
            // pointer live in the coroutine's own frame. The flag is set only when the task ends
            // without an exception.
            auto run = [](QCoro::Task<NotamSearch> task, bool* done) -> QCoro::Task<> {
                co_await std::move(task);
                *done = true;
            };
            // The returned task is dropped on purpose. QCoro starts a coroutine at once and lets
            // it run on, so the search proceeds while the test waits for the request.
            run(service->fetchNotams(u"GMMX GMAD"_s), &done);
            // Makes sure the first request has arrived before the service is destroyed at the end
            // of this block; otherwise the test might stop a search that had sent nothing.
            QVERIFY(api->server.waitForRequests(1));
        }
        // The waiting caller must still be resumed after the service is gone, not left hanging.
        QTRY_VERIFY(done);
        // Gives a wrongly sent second request time to arrive, since its absence can only be judged
        // after a wait.
        QTest::qWait(200);
        QCOMPARE(api->requestedLocations(), QStringList{u"GMMX"_s});
    }

    // Neither credential appears in any log line or error text, whatever the service answers,
    // even when it echoes them; nor does the service's address appear in an error text.
    void credentialsNeverShown()
    {
        const LogCapture capture;
        // 120 records make two pages, so a search that succeeds is covered along with four kinds
        // of failure.
        api->add(u"GMMN"_s, 120);
        // The answer repeats both credentials, the case in which quoting a body in an error text
        // would give them away.
        const QByteArray echo = "{\"error\":\"invalid client " + NotamApiFixture::kClientId.toUtf8() + " / "
                                + NotamApiFixture::kClientSecret.toUtf8() + "\"}";
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withStatus(401).withBody(echo));
        api->answers.insert({u"GMAD"_s, 0}, HttpFixtureServer::Response().hanging());
        api->answers.insert({u"GMFF"_s, 0}, HttpFixtureServer::Response().withBody("not json " + echo));
        api->answers.insert({u"GMTT"_s, 0}, HttpFixtureServer::Response().withBody(QByteArray(4000, ' ')).withDropAfter(5));

        QStringList texts;
        for (const QString& text : {u"GMMN"_s, u"GMMX"_s, u"GMAD"_s, u"GMFF"_s, u"GMTT"_s, u"GMMN GMMX GMAD GMFF GMTT"_s}) {
            try {
                const NotamSearch found = fetch(text, 300ms);
                for (const NotamCodeFailure& failure : found.failures)
                    texts.append(failure.reason);
            } catch (const AppException& e) {
                texts.append(e.text());
            }
        }
        // GMMN alone adds no text, and each of the four failing codes alone throws once. The
        // search of all five adds four reasons, so 4 + 4 = 8.
        QCOMPARE(texts.size(), 8);
        // The body is still quoted, with each credential replaced by three asterisks.
        QVERIFY(texts.contains(u"Exception: Failed to load NOTAMs. Status Code: 401, Body: {\"error\":\"invalid client *** / ***\"}"_s));
        // The credentials were sent, and the service was heard.
        QCOMPARE(api->server.requests().first().header("client_secret"), NotamApiFixture::kClientSecret.toUtf8());
        // Without any lines or sent credentials the checks below would pass while proving nothing.
        QVERIFY(!capture.lines().isEmpty());

        const QString address = u"127.0.0.1:%1"_s.arg(api->server.port());
        for (const QString& line : capture.lines() + texts) {
            // Case is ignored so that a credential changed to upper or lower case is found as
            // well.
            QVERIFY2(!line.contains(NotamApiFixture::kClientSecret, Qt::CaseInsensitive), qPrintable(line));
            QVERIFY2(!line.contains(NotamApiFixture::kClientId, Qt::CaseInsensitive), qPrintable(line));
        }
        // The address is looked for in the error texts only; log lines may name it.
        for (const QString& text : std::as_const(texts))
            QVERIFY2(!text.contains(address), qPrintable(text));
    }
};

SKYVANE_TEST_MAIN_WITH(QCoreApplication, NotamServiceTest)
#include "tst_notam_service.moc"
