#pragma once
// A loopback HTTP/1.1 server for tests. It answers with canned or computed responses per
// method and path, can delay, trickle, drop or withhold them, and records every request.
// It runs on the event loop of its thread; no threads of its own.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <utility>

class QTcpServer;

// Holds back the answers given it until the test opens it, whatever the time.
class HttpGate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        emit opened();
    }
signals:
    void opened();

private:
    bool m_open = false;
};

class HttpFixtureServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QByteArray target;   // request target as sent, e.g. "/a%20b?x=1"
        QString path;        // decoded path without the query; what routes match
        QUrlQuery query;
        Headers headers;     // in arrival order, names as sent
        QByteArray body;
        int connection = 0;  // 1 for the first accepted connection, 2 for the next, ...

        // First value of the named header (case-insensitive name); empty when absent.
        QByteArray header(QByteArrayView name) const;
        bool hasHeader(QByteArrayView name) const;
    };

    struct Response {
        int status = 200;
        QByteArray reason;              // empty: the usual phrase for the status
        Headers headers;                // a Content-Length or Connection here replaces the default
        QByteArray body;
        int headerDelayMs = 0;          // wait before sending anything
        qsizetype chunkSize = 0;        // > 0: send the body in pieces of this size...
        int chunkDelayMs = 0;           // ...with this wait between pieces
        qsizetype dropAfterBytes = -1;  // >= 0: close the connection after this many body bytes
        bool hang = false;              // never answer; the connection stays open
        bool closeDelimited = false;    // no Content-Length: the body ends when the connection closes
        std::shared_ptr<HttpGate> gate; // set: nothing is sent before it opens (then the delays)

        // Chainable copies with one knob changed: Response().withStatus(201).withBody("{}").
        Response withStatus(int code, const QByteArray& phrase = {}) const;
        Response withHeader(const QByteArray& name, const QByteArray& value) const;  // appends
        Response withBody(const QByteArray& bytes) const;
        Response withHeaderDelay(int ms) const;
        Response withChunks(qsizetype size, int delayMs) const;
        Response withDropAfter(qsizetype bytes) const;
        Response hanging() const;
        Response withoutLength() const;
        Response heldBy(std::shared_ptr<HttpGate> gate) const;
    };

    using Handler = std::function<Response(const Request&)>;

    // Listens on 127.0.0.1 with a port chosen by the system.
    explicit HttpFixtureServer(QObject* parent = nullptr);
    ~HttpFixtureServer() override;

    bool isListening() const;
    // Listens on this loopback port instead of the one chosen at construction.
    bool listenOn(quint16 port);
    quint16 port() const;
    // http://127.0.0.1:<port><path>; a "?query" in path becomes the query.
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // Both replace an earlier entry for the same method and path. An empty method matches
    // any method; HEAD falls back to the GET entry. Unknown paths get a 404.
    void addRoute(const QByteArray& method, const QString& path, const Response& response);
    void addHandler(const QByteArray& method, const QString& path, Handler handler);
    void addHandler(const QString& path, Handler handler);  // any method
    // Any method, any path that starts with prefix and has no exact route; the longest prefix wins.
    void addPrefixHandler(const QString& prefix, Handler handler);

    // Complete requests in arrival order.
    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until at least count requests have arrived; false on timeout.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000);

signals:
    void requestReceived();

private:
    class Connection;

    void acceptConnections();
    void record(const Request& request);
    Response respond(const Request& request) const;

    QTcpServer* m_server = nullptr;
    QHash<std::pair<QByteArray, QString>, Handler> m_routes;
    QList<std::pair<QString, Handler>> m_prefixRoutes;
    QList<Request> m_requests;
    int m_connectionCount = 0;
};
