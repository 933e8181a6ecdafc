// The HTTP client against a loopback server: answers, limits, refusals, text decoding.
#include "FakeTicks.h"
#include "HttpFixtureServer.h"
#include "platform/Http.h"
#include "TestMain.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Http::Error::Kind)
Q_DECLARE_METATYPE(HttpFixtureServer::Response)

namespace {

struct Outcome {
    bool done = false;
    std::optional<Http::Response> response;
    std::optional<Http::Error::Kind> error;
    QString message;
};

QCoro::Task<> run(QCoro::Task<Http::Response> task, Outcome* out)
{
    try {
        out->response = co_await std::move(task);
    } catch (const Http::Error& e) {
        out->error = e.kind();
        out->message = e.message();
    }
    out->done = true;
}

// The gzip member (RFC 1952) holding bytes: qCompress's zlib stream without its own framing.
QByteArray gzip(const QByteArray& bytes)
{
    const QByteArray zlib = qCompress(bytes, 9);  // 4-byte size, 2-byte header, ..., 4-byte Adler-32
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out += zlib.mid(6, zlib.size() - 10);
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    const auto appendLe = [&out](quint32 value) {
        for (int i = 0; i < 4; ++i)
            out += char((value >> (8 * i)) & 0xff);
    };
    appendLe(crc);
    appendLe(quint32(bytes.size()));
    return out;
}

} // namespace

class HttpTest : public QObject {
    Q_OBJECT
    std::unique_ptr<HttpFixtureServer> server;

    Outcome fetch(const QUrl& url, Http::Options options = {})
    {
        Outcome out;
        run(Http::get(QNetworkRequest(url), options), &out);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000); }();
        return out;
    }

private slots:
    void init() { server = std::make_unique<HttpFixtureServer>(); }

    void allowedAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << u"https://avwx.rest/api/metar/GMMN"_s << true;
        QTest::newRow("http loopback v4") << u"http://127.0.0.1:8080/x"_s << true;
        QTest::newRow("http localhost") << u"http://localhost/x"_s << true;
        QTest::newRow("http loopback v6") << u"http://[::1]:9/x"_s << true;
        QTest::newRow("http elsewhere") << u"http://example.org/x"_s << false;
        QTest::newRow("http lookalike") << u"http://127.0.0.1.example.org/x"_s << false;
        QTest::newRow("http to an address elsewhere") << u"http://93.184.216.34/x"_s << false;
        QTest::newRow("http to a v6 address elsewhere") << u"http://[2001:db8::1]/x"_s << false;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/x"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("no host") << u"https:///x"_s << false;
    }
    void allowedAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(Http::isAllowed(QUrl(url)), allowed);
    }

    void answersWithAnyStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }
    void answersWithAnyStatus()
    {
        QFETCH(int, status);
        server->addRoute("GET", u"/doc"_s,
                         HttpFixtureServer::Response{}.withStatus(status).withHeader("X-Tag", "t1").withBody("payload"));
        const Outcome out = fetch(server->url(u"/doc?token=secret"_s));
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->status, status);
        QCOMPARE(out.response->ok(), status == 200);
        QCOMPARE(out.response->body, QByteArray("payload"));
        QCOMPARE(out.response->header("x-tag"), QByteArray("t1"));
        QCOMPARE(server->requests().first().query.queryItemValue(u"token"_s), u"secret"_s);
    }

    void decodesText_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("json without charset is UTF-8") << QByteArray("application/json") << QByteArray("\"\xc3\xa9t\xc3\xa9\"") << u"\"été\""_s;
        QTest::newRow("named charset") << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("\xe9t\xe9") << u"été"_s;
        QTest::newRow("quoted charset") << QByteArray("text/html; charset=\"utf-8\"") << QByteArray("\xc3\xa9") << u"é"_s;
        QTest::newRow("no charset is Latin-1") << QByteArray("text/plain") << QByteArray("\xc3\xa9") << u"Ã©"_s;
    }
    void decodesText()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        Http::Response response;
        response.headers = {{"Content-Type", contentType}};
        response.body = body;
        QCOMPARE(response.text(), text);
    }

    void failures_data()
    {
        QTest::addColumn<HttpFixtureServer::Response>("answer");
        QTest::addColumn<Http::Error::Kind>("kind");
        QTest::newRow("no answer in time") << HttpFixtureServer::Response{}.hanging() << Http::Error::Kind::Timeout;
        QTest::newRow("too large") << HttpFixtureServer::Response{}.withBody(QByteArray(5000, 'x'))
                                   << Http::Error::Kind::TooLarge;
        QTest::newRow("cut short") << HttpFixtureServer::Response{}.withBody(QByteArray(900, 'x')).withDropAfter(100)
                                   << Http::Error::Kind::Network;
        // The announced size ends it at once, long before the rest of the body would come.
        QTest::newRow("announced too large")
            << HttpFixtureServer::Response{}.withHeader("Content-Length", "5000").withBody(QByteArray(100, 'x'))
                   .withChunks(50, 3000).withDropAfter(100)
            << Http::Error::Kind::TooLarge;
        QTest::newRow("too large without a length")
            << HttpFixtureServer::Response{}.withBody(QByteArray(1001, 'x')).withoutLength()
            << Http::Error::Kind::TooLarge;
        QTest::newRow("gzip garbage")
            << HttpFixtureServer::Response{}.withHeader("Content-Encoding", "gzip")
                   .withBody(QByteArray("this is not a gzip stream at all, only plain bytes"))
            << Http::Error::Kind::Network;
        // 40 bytes on the wire that inflate to 100 times the cap.
        QTest::newRow("gzip inflating past the cap")
            << HttpFixtureServer::Response{}.withHeader("Content-Encoding", "gzip").withBody(gzip(QByteArray(100000, 'z')))
            << Http::Error::Kind::TooLarge;
        // Qt hands an informational head followed by a close over as the final answer.
        QTest::newRow("early hints, then closed")
            << HttpFixtureServer::Response{}.withStatus(103, "Early Hints").withHeader("Connection", "close")
            << Http::Error::Kind::Network;
        QTest::newRow("other 1xx, then closed")
            << HttpFixtureServer::Response{}.withStatus(199, "Misc").withHeader("Connection", "close")
            << Http::Error::Kind::Network;
        QTest::newRow("redirect away from loopback")
            << HttpFixtureServer::Response{}.withStatus(302).withHeader("Location", "http://example.org/x")
            << Http::Error::Kind::Refused;
    }
    void failures()
    {
        QFETCH(HttpFixtureServer::Response, answer);
        QFETCH(Http::Error::Kind, kind);
        server->addRoute("GET", u"/f"_s, answer);
        QTest::failOnWarning(QRegularExpression(u"QNetworkReply"_s));
        Http::Options options;
        options.timeout = std::chrono::milliseconds(300);
        options.maxBytes = 1000;
        const Outcome out = fetch(server->url(u"/f?key=abc123"_s), options);
        QVERIFY(!out.response);
        QVERIFY2(out.error == std::optional<Http::Error::Kind>(kind), qPrintable(out.message));
        QVERIFY2(!out.message.contains(u"abc123"_s), qPrintable(out.message));
    }

    void decodesGzipWithinTheCap()
    {
        const QByteArray text = QByteArray("gzip body ").repeated(50);
        server->addRoute("GET", u"/z"_s, HttpFixtureServer::Response{}.withHeader("Content-Encoding", "gzip").withBody(gzip(text)));
        Http::Options options;
        options.maxBytes = text.size();
        const Outcome out = fetch(server->url(u"/z"_s), options);
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->status, 200);
        QCOMPARE(out.response->body, text);
    }

    // Well under the cap, but inflating far beyond what Qt will decode for any answer.
    void gzipBombIsAFailure()
    {
        server->addRoute("GET", u"/bomb"_s, HttpFixtureServer::Response{}.withHeader("Content-Encoding", "gzip")
                                               .withBody(gzip(QByteArray(16 * 1024 * 1024, '\0'))));
        const Outcome out = fetch(server->url(u"/bomb"_s));
        QVERIFY(!out.response);
        QCOMPARE(out.error, std::optional<Http::Error::Kind>(Http::Error::Kind::Network));
    }

    void bodyUpToTheCapWithoutALength()
    {
        const QByteArray body(200000, 'b');
        server->addRoute("GET", u"/b"_s, HttpFixtureServer::Response{}.withBody(body).withChunks(8192, 0).withoutLength());
        Http::Options options;
        options.maxBytes = body.size();
        const Outcome out = fetch(server->url(u"/b"_s), options);
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->body, body);
    }

    // The cap is the largest answer taken, as sent or inflated: one byte more is too large.
    void theCapIsTheLargestAnswer_data()
    {
        QTest::addColumn<HttpFixtureServer::Response>("answer");
        QTest::addColumn<bool>("delivered");
        const QByteArray cap(1000, 'c');
        const QByteArray over(1001, 'c');
        const HttpFixtureServer::Response plain;
        const HttpFixtureServer::Response zipped = plain.withHeader("Content-Encoding", "gzip");
        QTest::newRow("the cap, its length announced") << plain.withBody(cap) << true;
        QTest::newRow("the cap, no length") << plain.withBody(cap).withoutLength() << true;
        QTest::newRow("inflating to the cap") << zipped.withBody(gzip(cap)) << true;
        QTest::newRow("a byte over, its length announced") << plain.withBody(over) << false;
        QTest::newRow("a byte over, no length") << plain.withBody(over).withoutLength() << false;
        QTest::newRow("inflating to a byte over") << zipped.withBody(gzip(over)) << false;
    }
    void theCapIsTheLargestAnswer()
    {
        QFETCH(HttpFixtureServer::Response, answer);
        QFETCH(bool, delivered);
        server->addRoute("GET", u"/cap"_s, answer);
        Http::Options options;
        options.maxBytes = 1000;
        const Outcome out = fetch(server->url(u"/cap"_s), options);
        if (delivered) {
            QVERIFY2(out.response, qPrintable(out.message));
            QCOMPARE(out.response->body, QByteArray(1000, 'c'));
        } else {
            QCOMPARE(out.error, std::optional<Http::Error::Kind>(Http::Error::Kind::TooLarge));
        }
    }

    // A 303 is fetched with GET and without the body, as HTTP asks.
    void seeOtherFetchesWithoutTheBody()
    {
        server->addRoute("POST", u"/form"_s, HttpFixtureServer::Response{}.withStatus(303).withHeader("Location", "/result"));
        server->addRoute("GET", u"/result"_s, HttpFixtureServer::Response{}.withBody("done"));
        QNetworkRequest request(server->url(u"/form"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        Outcome out;
        run(Http::send("POST", request, "{\"a\":1}"), &out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000);
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->body, QByteArray("done"));
        const HttpFixtureServer::Request last = server->requests().last();
        QCOMPARE(last.method, QByteArray("GET"));
        QCOMPARE(last.path, u"/result"_s);
        QVERIFY(last.body.isEmpty());
    }

    // The time limit is the whole exchange's, redirects included: two hops of 250 ms each
    // overrun a limit of 400 ms that each of them alone keeps.
    void theTimeLimitCoversEveryRedirect()
    {
        server->addRoute("GET", u"/slow"_s, HttpFixtureServer::Response{}.withStatus(302).withHeader("Location", "/slower")
                                               .withHeaderDelay(250));
        server->addRoute("GET", u"/slower"_s, HttpFixtureServer::Response{}.withBody("late").withHeaderDelay(250));
        Http::Options options;
        options.timeout = std::chrono::milliseconds(400);
        const Outcome out = fetch(server->url(u"/slow"_s), options);
        QCOMPARE(out.error, std::optional<Http::Error::Kind>(Http::Error::Kind::Timeout));
    }

    // A silent server ends the exchange once the silence has lasted the limit, on the program's
    // clock, long before the exchange's own time limit.
    void aSilentServerEndsTheExchange()
    {
        using namespace std::chrono_literals;
        FakeClock clock;
        server->addRoute("GET", u"/hang"_s, HttpFixtureServer::Response{}.hanging());
        Http::Options options;
        options.timeout = 1h;
        options.silenceLimit = 30s;

        Outcome silent;
        run(Http::get(QNetworkRequest(server->url(u"/hang"_s)), options), &silent);
        QVERIFY(server->waitForRequests(1));
        clock.advance(30s - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!silent.done);
        clock.advance(1ms);
        QTRY_VERIFY(silent.done);
        QCOMPARE(silent.error, std::optional<Http::Error::Kind>(Http::Error::Kind::Timeout));
    }

    // More timed-out exchanges than Qt keeps connections to one host: each must free its own.
    void timedOutExchangesFreeTheirConnections()
    {
        server->addRoute("GET", u"/hang"_s, HttpFixtureServer::Response{}.hanging());
        server->addRoute("GET", u"/now"_s, HttpFixtureServer::Response{}.withBody("here"));
        Http::Options hanging;
        hanging.timeout = std::chrono::milliseconds(150);
        for (int i = 0; i < 8; ++i) {
            const Outcome out = fetch(server->url(u"/hang"_s), hanging);
            QCOMPARE(out.error, std::optional<Http::Error::Kind>(Http::Error::Kind::Timeout));
        }
        Http::Options prompt;
        prompt.timeout = std::chrono::milliseconds(5000);
        const Outcome out = fetch(server->url(u"/now"_s), prompt);
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->body, QByteArray("here"));
    }

    void refusedAddressesAreNeverAsked()
    {
        const Outcome out = fetch(QUrl(u"http://example.org/private"_s));
        QCOMPARE(out.error, std::optional<Http::Error::Kind>(Http::Error::Kind::Refused));
    }

    void followsRedirectsOnLoopbackAndReportsProgress()
    {
        server->addRoute("GET", u"/old"_s, HttpFixtureServer::Response{}.withStatus(301).withHeader("Location", server->url(u"/new"_s).toEncoded()));
        server->addRoute("GET", u"/new"_s, HttpFixtureServer::Response{}.withBody(QByteArray(4096, 'p')).withChunks(512, 5));
        qint64 last = -1;
        Http::Options options;
        options.progress = [&](qint64 received, qint64) { last = received; };
        const Outcome out = fetch(server->url(u"/old"_s), options);
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->body.size(), 4096);
        QCOMPARE(out.response->url.path(), u"/new"_s);
        QCOMPARE(last, 4096);
    }

    // The credential of each client of the program, redirected by a 307 to the same origin or
    // to another one: localhost and 127.0.0.1, or another port, are other origins.
    void credentialsStayWithTheirOrigin_data()
    {
        QTest::addColumn<QList<QByteArray>>("credentials");
        QTest::addColumn<QString>("elsewhere");  // scheme-less origin of the second server, %1 its port
        QTest::addColumn<bool>("sameOrigin");
        const QList<std::pair<const char*, QList<QByteArray>>> clients{
            {"cloud functions", {"Authorization: Bearer eyJhbGciOiJSUzI1NiJ9.id.token"}},
            {"document database", {"Authorization: Bearer ya29.firestore"}},
            {"storage", {"Authorization: Firebase ya29.storage"}},
            {"NOTAM service", {"client_id: the-client", "client_secret: the-secret"}},
            {"AVWX", {"Authorization: Token avwxTOKEN"}},
            {"CheckWX", {"X-API-Key: checkwx-key"}},
        };
        for (const auto& [client, headers] : clients) {
            QTest::addRow("%s, other port", client) << headers << u"127.0.0.1:%1"_s << false;
            QTest::addRow("%s, other host", client) << headers << u"localhost:%1"_s << false;
            QTest::addRow("%s, same origin", client) << headers << QString() << true;
        }
    }
    void credentialsStayWithTheirOrigin()
    {
        QFETCH(QList<QByteArray>, credentials);
        QFETCH(QString, elsewhere);
        QFETCH(bool, sameOrigin);
        HttpFixtureServer other;
        HttpFixtureServer& target = sameOrigin ? *server : other;
        const QUrl landing = sameOrigin ? server->url(u"/landing"_s)
                                        : QUrl(u"http://"_s + elsewhere.arg(other.port()) + u"/landing"_s);
        server->addRoute("POST", u"/start"_s, HttpFixtureServer::Response{}.withStatus(307).withHeader("Location", landing.toEncoded()));
        target.addRoute("POST", u"/landing"_s, HttpFixtureServer::Response{}.withBody("landed"));

        QNetworkRequest request(server->url(u"/start"_s));
        request.setRawHeader("Accept", "application/json");
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        for (const QByteArray& line : credentials) {
            const qsizetype colon = line.indexOf(':');
            request.setRawHeader(line.left(colon), line.mid(colon + 2));
        }
        Outcome out;
        run(Http::send("POST", request, "{\"a\":1}"), &out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000);
        QVERIFY2(out.response, qPrintable(out.message));
        QCOMPARE(out.response->body, QByteArray("landed"));
        QCOMPARE(out.response->url, landing);

        const auto arrived = target.requests();
        QVERIFY(!arrived.isEmpty());
        const HttpFixtureServer::Request& last = arrived.last();
        QCOMPARE(last.path, u"/landing"_s);
        QCOMPARE(last.method, QByteArray("POST"));  // a 307 keeps the method and the body
        QCOMPARE(last.body, QByteArray("{\"a\":1}"));
        QCOMPARE(last.header("Accept"), QByteArray("application/json"));
        for (const QByteArray& line : credentials) {
            const QByteArray name = line.left(line.indexOf(':'));
            if (sameOrigin)
                QCOMPARE(last.header(name), line.mid(name.size() + 2));
            else
                QVERIFY2(!last.hasHeader(name), name.constData());
        }
    }

    void redirectLoopsEnd()
    {
        server->addRoute("GET", u"/loop"_s, HttpFixtureServer::Response{}.withStatus(302).withHeader("Location", "/loop"));
        const Outcome out = fetch(server->url(u"/loop"_s));
        QCOMPARE(out.error, std::optional<Http::Error::Kind>(Http::Error::Kind::Network));
    }

    void redactedDropsQueryAndUser()
    {
        QCOMPARE(Http::redacted(QUrl(u"https://user:pw@host.example/a/b?token=t#f"_s)), u"https://host.example/a/b"_s);
    }
};

SKYVANE_TEST_MAIN(HttpTest)
#include "tst_http.moc"
