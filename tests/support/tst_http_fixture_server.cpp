/*
 * Exercises HttpFixtureServer over real loopback connections: canned routes, handlers, prefixes,
 * slow, cut and hanging answers, and the record of what was received. Each test builds its own
 * server on the stack, registers the answers, then sends requests through send() on one shared
 * QNetworkAccessManager, or through a raw QTcpSocket where the exact bytes matter. Replies advance
 * only while the event loop runs, so a test waits with waitFinished(), waitForRequests() or a
 * QTest wait before it reads a result. The expected values in the _data() functions belong to the
 * routes registered in the matching test body, so the two change together.
 */
#include "HttpFixtureServer.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using Response = HttpFixtureServer::Response;
using ReplyPtr = std::unique_ptr<QNetworkReply>;

namespace {

// Runs the event loop until the reply ends, for at most 10 seconds. The result is false on a
// timeout, which is why callers wrap it in QVERIFY.
bool waitFinished(QNetworkReply* reply)
{
    // A reply that has already ended will not emit finished() again, so waiting for the signal
    // would use up the whole timeout and then fail.
    if (reply->isFinished())
        return true;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(10000);
}

// Gives 0 when no status line has arrived, because an invalid QVariant converts to 0; a comparison
// with a real status then simply fails.
int statusOf(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The letters a to z repeated: index 0 is 'a', 25 is 'z', 26 is 'a' again. The content depends on
// the position, so a lost or doubled piece of 100 bytes shifts the rest by 22 letters (100 % 26)
// and the comparison of bodies catches it.
QByteArray pattern(qsizetype size)
{
    // The buffer starts without defined content; the loop below writes every byte before it is
    // read.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

class TestHttpFixtureServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void delays_data();
    void delays();
    void dropMidBody_data();
    void dropMidBody();
    void handlerSeesRequest_data();
    void handlerSeesRequest();
    void recordsRequestsWithQuery();
    void keepAliveServesSequentialRequests();
    void pipelinedRequestsOnRawSocket_data();
    void pipelinedRequestsOnRawSocket();
    void hangNeverAnswers();
    void prefixRoutes_data();
    void prefixRoutes();

private:
    ReplyPtr send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                  const HttpFixtureServer::Headers& headers = {});

    // One manager for the whole class, so it can reuse an open connection to the same host and
    // port. keepAliveServesSequentialRequests() depends on that. It outlives the replies, which
    // are locals of the tests.
    QNetworkAccessManager m_manager;
};

// Starts the request and hands the reply to the caller, whose unique_ptr deletes it at the end of
// the test. Nothing is sent or received until the event loop runs.
ReplyPtr TestHttpFixtureServer::send(const QByteArray& method, const QUrl& url,
                                     const QByteArray& body, const HttpFixtureServer::Headers& headers)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // GET and HEAD ignore the body argument, so a caller may pass one for every method, as the
    // keep-alive test does.
    if (method == "GET")
        return ReplyPtr(m_manager.get(request));
    if (method == "HEAD")
        return ReplyPtr(m_manager.head(request));
    // Names the type of an upload, so that Qt does not have to assume one for it. An empty body
    // gets no such header.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    return ReplyPtr(m_manager.sendCustomRequest(request, method, body));
}

void TestHttpFixtureServer::initTestCase()
{
    // Keeps a proxy set up for the process or the machine from getting between the client and the
    // loopback server.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

// The headers column lists only what must be present; other headers of the answer are not
// compared.
void TestHttpFixtureServer::roundTrip_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<HttpFixtureServer::Headers>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    const HttpFixtureServer::Headers keepAlive = {{"Connection", "keep-alive"}};
    // The route sets neither Content-Length nor a reason: 5 is the length of "hello" and "OK" goes
    // with 200. The lower-case "x-other" finds the route's "X-Other", since header names ignore
    // case.
    QTest::newRow("ok with headers")
        << QByteArray("GET") << "/resource" << 200 << QByteArray("OK")
        << HttpFixtureServer::Headers{{"X-Fixture", "one"}, {"x-other", "two"}, {"Content-Length", "5"}}
        << QByteArray("hello") << QNetworkReply::NoError;
    QTest::newRow("custom reason")
        << QByteArray("PUT") << "/created" << 201 << QByteArray("Made It")
        << HttpFixtureServer::Headers{{"Location", "/created/7"}} << QByteArray("{}")
        << QNetworkReply::NoError;
    // Only a GET route exists for this path, and it answers HEAD as well: the same headers,
    // Content-Length 5 included, but no body bytes.
    QTest::newRow("head of a get route")
        << QByteArray("HEAD") << "/resource" << 200 << QByteArray("OK")
        << HttpFixtureServer::Headers{{"X-Fixture", "one"}, {"Content-Length", "5"}} << QByteArray()
        << QNetworkReply::NoError;
    QTest::newRow("error status keeps body")
        << QByteArray("GET") << "/down" << 503 << QByteArray("Service Unavailable")
        << HttpFixtureServer::Headers{{"Retry-After", "3"}} << QByteArray("later")
        << QNetworkReply::ServiceUnavailableError;
    QTest::newRow("unknown path")
        << QByteArray("GET") << "/missing" << 404 << QByteArray("Not Found") << keepAlive
        << QByteArray("Not Found\n") << QNetworkReply::ContentNotFoundError;
    // The path is known for GET alone, and the answer to DELETE is still 404, the same as for an
    // unknown path.
    QTest::newRow("method without route")
        << QByteArray("DELETE") << "/resource" << 404 << QByteArray("Not Found") << keepAlive
        << QByteArray("Not Found\n") << QNetworkReply::ContentNotFoundError;
}

void TestHttpFixtureServer::roundTrip()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(HttpFixtureServer::Headers, headers);
    QFETCH(QByteArray, body);
    QFETCH(QNetworkReply::NetworkError, error);

    HttpFixtureServer server;
    QVERIFY(server.isListening());
    server.addRoute("GET", "/resource",
                    Response().withHeader("X-Fixture", "one").withHeader("X-Other", "two").withBody("hello"));
    server.addRoute("PUT", "/created",
                    Response().withStatus(201, "Made It").withHeader("Location", "/created/7").withBody("{}"));
    server.addRoute("GET", "/down", Response().withStatus(503).withHeader("Retry-After", "3").withBody("later"));

    // Of the methods in the rows only PUT carries a body; the others pass an empty one, so DELETE
    // goes out without content.
    const ReplyPtr reply = send(method, server.url(path), method == "PUT" ? "x" : "");
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), error);
    QCOMPARE(statusOf(reply.get()), status);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), reason);
    for (const auto& [name, value] : headers)
        QCOMPARE(reply->rawHeader(name), value);
    QCOMPARE(reply->readAll(), body);
    // Requests that end in 404 are recorded too, so the count is one in every row.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().method, method);
}

void TestHttpFixtureServer::delays_data()
{
    QTest::addColumn<int>("headerDelayMs");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<int>("chunkDelayMs");
    QTest::addColumn<qint64>("minUntilHeaders");
    QTest::addColumn<qint64>("minHeadersToEnd");

    // Five pieces of 100 bytes: four gaps of 60 ms after the headers; checked with slack
    // for the client seeing the headers late.
    QTest::newRow("before headers") << 250 << 0 << 0 << qint64(250) << qint64(0);
    // Five pieces leave four gaps, 4 × 60 = 240 ms. The row asks for 180 ms, so the headers may be
    // noticed up to 60 ms late without a failure.
    QTest::newRow("between pieces") << 0 << 100 << 60 << qint64(0) << qint64(180);
    QTest::newRow("both") << 150 << 100 << 60 << qint64(150) << qint64(180);
}

// Measures two spans, from the start to the headers and from the headers to the end, and compares
// each with a minimum only. There is no upper limit that a busy machine could exceed.
void TestHttpFixtureServer::delays()
{
    QFETCH(int, headerDelayMs);
    QFETCH(int, chunkSize);
    QFETCH(int, chunkDelayMs);
    QFETCH(qint64, minUntilHeaders);
    QFETCH(qint64, minHeadersToEnd);

    const QByteArray body = pattern(500);
    HttpFixtureServer server;
    server.addRoute("GET", "/slow",
                    Response().withBody(body).withHeaderDelay(headerDelayMs).withChunks(chunkSize, chunkDelayMs));

    // Started before the request is sent, so the whole header delay lies inside the measured time.
    QElapsedTimer clock;
    clock.start();
    const ReplyPtr reply = send("GET", server.url("/slow"));
    qint64 headersAt = -1;
    // The signal can come more than once for a reply; only the first time counts. The -1 stays if
    // it never comes, which the check further down reports.
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        if (headersAt < 0)
            headersAt = clock.elapsed();
    });
    QVERIFY(waitFinished(reply.get()));
    const qint64 endAt = clock.elapsed();

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), body);
    QVERIFY(headersAt >= 0);
    QVERIFY2(headersAt >= minUntilHeaders, qPrintable(QString::number(headersAt)));
    QVERIFY2(endAt - headersAt >= minHeadersToEnd, qPrintable(QString::number(endAt - headersAt)));
}

// With pieces of 300 bytes a cut at 1000 falls inside the fourth: 3 × 300 = 900 bytes go out
// whole, then 100 more. A cut at 0 leaves headers without any body.
void TestHttpFixtureServer::dropMidBody_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<int>("dropAfter");

    QTest::newRow("in one write") << 0 << 1000;
    QTest::newRow("inside a piece") << 300 << 1000;
    QTest::newRow("before any body") << 0 << 0;
}

void TestHttpFixtureServer::dropMidBody()
{
    QFETCH(int, chunkSize);
    QFETCH(int, dropAfter);

    const QByteArray body = pattern(5000);
    HttpFixtureServer server;
    server.addRoute("GET", "/file", Response().withBody(body).withChunks(chunkSize, 5).withDropAfter(dropAfter));

    const ReplyPtr reply = send("GET", server.url("/file"));
    QVERIFY(waitFinished(reply.get()));
    // The headers announce 5000 bytes but the connection closes earlier, which the client reports
    // as closed by the remote host. The status, the announced length and the bytes that did arrive
    // stay readable.
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    QCOMPARE(statusOf(reply.get()), 200);
    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), body.size());
    QCOMPARE(reply->readAll(), body.left(dropAfter));
}

void TestHttpFixtureServer::handlerSeesRequest_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("small post") << QByteArray("POST") << QByteArray("name=value");
    // 300 × 1024 = 307,200 bytes are more than one TCP segment can carry, so the body has to be
    // put together from several.
    QTest::newRow("large put") << QByteArray("PUT") << pattern(300 * 1024);
    QTest::newRow("get without body") << QByteArray("GET") << QByteArray();
}

void TestHttpFixtureServer::handlerSeesRequest()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);

    HttpFixtureServer server;
    QList<HttpFixtureServer::Request> seen;
    // Registered without a method, so the one handler serves the POST, PUT and GET rows alike. It
    // copies each request into the list for the checks after the reply.
    server.addHandler("/echo", [&seen](const HttpFixtureServer::Request& request) {
        seen.append(request);
        return Response()
            .withStatus(202)
            .withHeader("X-Token-Seen", request.header("x-token"))
            .withBody(request.method + ':' + request.body);
    });

    // The header goes out as "X-Token" and is looked up as "x-token" in the handler and "X-TOKEN"
    // below: the lookup ignores case.
    const ReplyPtr reply = send(method, server.url("/echo"), body, {{"X-Token", "secret"}});
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(reply.get()), 202);
    QCOMPARE(reply->rawHeader("X-Token-Seen"), QByteArray("secret"));
    QCOMPARE(reply->readAll(), method + ':' + body);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().method, method);
    QCOMPARE(seen.first().body, body);
    QCOMPARE(seen.first().header("X-TOKEN"), QByteArray("secret"));
    QVERIFY(seen.first().hasHeader("host"));
    QVERIFY(!seen.first().hasHeader("x-absent"));
}

void TestHttpFixtureServer::recordsRequestsWithQuery()
{
    HttpFixtureServer server;
    server.addRoute("GET", "/search", Response().withBody("found"));
    // Has to exist before the first request, as a spy sees only signals emitted after its
    // creation.
    QSignalSpy received(&server, &HttpFixtureServer::requestReceived);

    const ReplyPtr first = send("GET", server.url("/search?q=a%20b&page=2"), {}, {{"X-Trace", "t1"}});
    QVERIFY(waitFinished(first.get()));
    // No route matches this POST. It gets a 404 and is still recorded with its body and query.
    const ReplyPtr second = send("POST", server.url("/submit?x=1"), "data");
    // The number is the total recorded so far, the first request included, not the number of new
    // ones.
    QVERIFY(server.waitForRequests(2));
    QVERIFY(waitFinished(second.get()));

    // The query does not take part in matching.
    QCOMPARE(first->readAll(), QByteArray("found"));
    QCOMPARE(statusOf(second.get()), 404);

    const QList<HttpFixtureServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(received.size(), 2);
    const HttpFixtureServer::Request& search = requests[0];
    QCOMPARE(search.method, QByteArray("GET"));
    QCOMPARE(search.path, QStringLiteral("/search"));
    // The target keeps the escapes as they were sent, while the query can be read decoded: "a%20b"
    // becomes "a b".
    QCOMPARE(search.target, QByteArray("/search?q=a%20b&page=2"));
    QCOMPARE(search.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("a b"));
    QCOMPARE(search.query.queryItemValue("page"), QStringLiteral("2"));
    QCOMPARE(search.header("x-trace"), QByteArray("t1"));
    QVERIFY(search.body.isEmpty());
    const HttpFixtureServer::Request& submit = requests[1];
    QCOMPARE(submit.method, QByteArray("POST"));
    QCOMPARE(submit.path, QStringLiteral("/submit"));
    QCOMPARE(submit.query.queryItemValue("x"), QStringLiteral("1"));
    QCOMPARE(submit.body, QByteArray("data"));

    // No third request was sent, so this waits out its 50 ms and returns false.
    QVERIFY(!server.waitForRequests(3, 50));
    server.clearRequests();
    QVERIFY(server.requests().isEmpty());
}

void TestHttpFixtureServer::keepAliveServesSequentialRequests()
{
    HttpFixtureServer server;
    server.addRoute("GET", "/a", Response().withBody("alpha"));
    server.addHandler("POST", "/b", [](const HttpFixtureServer::Request& request) {
        return Response().withBody("got " + request.body);
    });

    // A HEAD answer carrying body bytes would corrupt the next response on the connection.
    const QList<std::pair<QByteArray, QByteArray>> exchanges = {
        {"GET", "alpha"}, {"HEAD", ""}, {"POST", "got payload"}, {"GET", "alpha"}};
    // Each reply is finished before the next request starts. With two under way at once the
    // manager could open a second connection, and the check of the connection ids at the end would
    // fail.
    for (const auto& [method, expected] : exchanges) {
        const ReplyPtr reply = send(method, server.url(method == "POST" ? "/b" : "/a"), "payload");
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->rawHeader("Connection").toLower(), QByteArray("keep-alive"));
        QCOMPARE(reply->readAll(), expected);
    }

    const QList<HttpFixtureServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), exchanges.size());
    // An equal connection id on all four requests shows that the server kept the connection open
    // between them.
    for (const HttpFixtureServer::Request& request : requests)
        QCOMPARE(request.connection, requests.first().connection);
}

void TestHttpFixtureServer::pipelinedRequestsOnRawSocket_data()
{
    QTest::addColumn<bool>("byteAtATime");

    QTest::newRow("in one write") << false;
    QTest::newRow("a byte at a time") << true;
}

// Writes three requests back to back on one connection, without waiting for answers, and expects
// three answers in the order of the requests.
void TestHttpFixtureServer::pipelinedRequestsOnRawSocket()
{
    QFETCH(bool, byteAtATime);

    HttpFixtureServer server;
    server.addRoute("GET", "/a", Response().withBody("alpha"));
    server.addRoute("GET", "/b", Response().withBody("bravo").withHeaderDelay(30));
    server.addHandler("/echo", [](const HttpFixtureServer::Request& request) {
        return Response().withBody("echo:" + request.body);
    });

    // The POST body is exactly 5 bytes, a, b, CR, LF, c, so a line end inside a body must not end
    // it, and the next request starts right after the c. The header name is in lower case and the
    // last request ends its lines with LF alone.
    const QByteArray stream = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n"
                              "POST /echo HTTP/1.1\r\nHost: x\r\ncontent-length: 5\r\n\r\nab\r\nc"
                              "GET /b?z=1 HTTP/1.1\nHost: x\n\n";
    QTcpSocket socket;
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(5000));
    if (byteAtATime) {
        // Flushing and running the event loop after each byte lets the server meet requests cut at
        // every place, such as between CR and LF.
        for (char byte : stream) {
            socket.write(&byte, 1);
            socket.flush();
            QCoreApplication::processEvents();
        }
    } else {
        socket.write(stream);
    }

    // "bravo" is the body of the last answer, so once it is there the other two must be as well.
    QTRY_VERIFY(received.endsWith("bravo"));
    // Searching for the blank line together with the body shows that each body starts right after
    // its headers. The rising positions then prove the order.
    const qsizetype alpha = received.indexOf("\r\n\r\nalpha");
    const qsizetype echo = received.indexOf("\r\n\r\necho:ab\r\nc");
    const qsizetype bravo = received.indexOf("\r\n\r\nbravo");
    QVERIFY(alpha > 0);
    QVERIFY(echo > alpha);
    QVERIFY(bravo > echo);
    QCOMPARE(received.count("HTTP/1.1 200 OK\r\n"), 3);

    const QList<HttpFixtureServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[1].body, QByteArray("ab\r\nc"));
    QCOMPARE(requests[2].path, QStringLiteral("/b"));
    QCOMPARE(requests[2].query.queryItemValue("z"), QStringLiteral("1"));
    QCOMPARE(requests[2].header("host"), QByteArray("x"));
}

void TestHttpFixtureServer::hangNeverAnswers()
{
    HttpFixtureServer server;
    server.addRoute("GET", "/never", Response().withBody("unseen").hanging());

    const ReplyPtr reply = send("GET", server.url("/never"));
    // Makes sure the request arrived, so that the silence afterwards is the server's choice and
    // not a slow connection.
    QVERIFY(server.waitForRequests(1));
    QTest::qWait(300);
    QVERIFY(!reply->isFinished());
    // No status at all: the headers are held back as well, not just the body.
    QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    reply->abort();
}


void TestHttpFixtureServer::prefixRoutes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    // This path also falls under both prefixes, "/v1/" and "/v1/docs/"; the exact route wins over
    // them.
    QTest::newRow("exact route first") << QByteArray("GET") << "/v1/docs/exact" << 200 << QByteArray("exact");
    QTest::newRow("longest prefix") << QByteArray("PATCH") << "/v1/docs/users/a" << 200 << QByteArray("docs PATCH");
    QTest::newRow("shorter prefix") << QByteArray("POST") << "/v1/token" << 200 << QByteArray("v1 POST");
    QTest::newRow("no prefix") << QByteArray("GET") << "/v2/docs" << 404 << QByteArray("Not Found");
}

void TestHttpFixtureServer::prefixRoutes()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    HttpFixtureServer server;
    server.addRoute("GET", "/v1/docs/exact", Response().withBody("exact"));
    server.addPrefixHandler("/v1/", [](const HttpFixtureServer::Request& r) {
        return Response().withBody("v1 " + r.method);
    });
    // Registered twice for the same prefix: the later handler replaces the earlier, so "old" must
    // not show up in an answer.
    server.addPrefixHandler("/v1/docs/", [](const HttpFixtureServer::Request&) { return Response().withBody("old"); });
    server.addPrefixHandler("/v1/docs/", [](const HttpFixtureServer::Request& r) {
        return Response().withBody("docs " + r.method);
    });

    const ReplyPtr reply = send(method, server.url(path), method == "GET" ? "" : "x");
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(statusOf(reply.get()), status);
    // Compares only the start, because the 404 body ends with a line feed that the row leaves out.
    QVERIFY(reply->readAll().startsWith(body));
}

SKYVANE_TEST_MAIN_WITH(QCoreApplication, TestHttpFixtureServer)
#include "tst_http_fixture_server.moc"
