/*
 * Runs an HTTP/1.x server on the loopback address that answers from registered responses and
 * handlers. Each accepted socket gets a Connection, which gathers bytes, cuts them into requests,
 * records each complete one with the server and queues it. One connection's requests are answered
 * singly, in arrival order: a busy flag is set before an answer is looked up and cleared once its
 * last byte is written, which starts the next. Answers can be delayed, held by a gate, sent in
 * pieces, cut short or withheld, all through timers and signals, so the thread must run an event
 * loop.
 */
#include "HttpFixtureServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Bound on the bytes buffered while the end of a request head is still missing; bodies are not
// measured against it.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

bool sameName(QByteArrayView a, QByteArrayView b)
{
    // Serves header names and list tokens alike, both of which ignore ASCII case: "content-length"
    // matches "Content-Length".
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

// True when a comma-separated header value lists token.
bool hasToken(QByteArrayView value, QByteArrayView token)
{
    // Whole list elements are compared, not substrings: "Keep-Alive, Upgrade" lists "keep-alive",
    // but "closed" does not list "close".
    for (const QByteArray& part : QByteArray(value.data(), value.size()).split(','))
        if (sameName(part.trimmed(), token))
            return true;
    return false;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status outside the table still gets a phrase; a response with its own phrase from
    // withStatus does not come here.
    default: return "Status";
    }
}

HttpFixtureServer::Response plainResponse(int status, const QByteArray& text)
{
    return HttpFixtureServer::Response()
        .withStatus(status)
        .withHeader("Content-Type", "text/plain; charset=utf-8")
        .withBody(text + '\n');
}

} // namespace

// The first header of that name wins. A missing header and an empty one both give an empty value;
// hasHeader tells them apart.
QByteArray HttpFixtureServer::Request::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return {};
}

bool HttpFixtureServer::Request::hasHeader(QByteArrayView name) const
{
    for (const auto& entry : headers)
        if (sameName(entry.first, name))
            return true;
    return false;
}

// Like the other builders below, this changes a copy and leaves the original as it was, so one
// base response can be varied for several routes. An empty phrase makes sendHead take the one from
// reasonPhrase.
HttpFixtureServer::Response HttpFixtureServer::Response::withStatus(int code,
                                                                  const QByteArray& phrase) const
{
    Response copy = *this;
    copy.status = code;
    copy.reason = phrase;
    return copy;
}

// Appends without replacing, so the same name can be sent twice. A Content-Length or Connection
// header given here keeps sendHead from adding its own.
HttpFixtureServer::Response HttpFixtureServer::Response::withHeader(const QByteArray& name,
                                                                  const QByteArray& value) const
{
    Response copy = *this;
    copy.headers.append({name, value});
    return copy;
}

HttpFixtureServer::Response HttpFixtureServer::Response::withBody(const QByteArray& bytes) const
{
    Response copy = *this;
    copy.body = bytes;
    return copy;
}

HttpFixtureServer::Response HttpFixtureServer::Response::withHeaderDelay(int ms) const
{
    Response copy = *this;
    copy.headerDelayMs = ms;
    return copy;
}

// The size counts bytes per write, not HTTP chunked encoding; zero or less sends the body in one
// piece.
HttpFixtureServer::Response HttpFixtureServer::Response::withChunks(qsizetype size, int delayMs) const
{
    Response copy = *this;
    copy.chunkSize = size;
    copy.chunkDelayMs = delayMs;
    return copy;
}

// Zero sends the head and no body; a negative value sends the body whole.
HttpFixtureServer::Response HttpFixtureServer::Response::withDropAfter(qsizetype bytes) const
{
    Response copy = *this;
    copy.dropAfterBytes = bytes;
    return copy;
}

HttpFixtureServer::Response HttpFixtureServer::Response::hanging() const
{
    Response copy = *this;
    copy.hang = true;
    return copy;
}

// The gate is shared, so one gate can hold the answers of several connections and let them all go
// when it opens.
HttpFixtureServer::Response HttpFixtureServer::Response::heldBy(std::shared_ptr<HttpGate> gate) const
{
    Response copy = *this;
    copy.gate = std::move(gate);
    return copy;
}

// The client can tell the end of the body only by the close of the connection, so sendHead closes
// it after such a response.
HttpFixtureServer::Response HttpFixtureServer::Response::withoutLength() const
{
    Response copy = *this;
    copy.closeDelimited = true;
    return copy;
}

// One accepted socket: parses requests as bytes arrive and answers them one after another.
class HttpFixtureServer::Connection : public QObject {
public:
    Connection(HttpFixtureServer* server, QTcpSocket* socket, int id);
    ~Connection() override;

private:
    struct Pending {
        Request request;
        bool keepAlive = true;
        bool isError = false;  // answer with errorResponse, then close
        Response errorResponse;
    };

    void onReadyRead();
    bool parseHead();
    bool parseRequestLine(QByteArrayView line);
    void queueError(int status, const QByteArray& text);
    void dispatch();
    void answer(const Pending& pending);
    void sendHead(const Request& request, const Response& response, bool keepAlive);
    void sendNextPiece();
    void finishResponse();

    HttpFixtureServer* m_server;
    QTcpSocket* m_socket;
    int m_id;
    QByteArray m_input;
    bool m_stopReading = false;

    // The request whose head has been parsed and whose body is still arriving.
    bool m_haveHead = false;
    Pending m_current;
    qsizetype m_bodyLength = 0;

    QList<Pending> m_pending;
    bool m_busy = false;
    bool m_dispatching = false;

    // The body being sent.
    QByteArray m_out;
    qsizetype m_outPos = 0;
    qsizetype m_chunkSize = 0;
    int m_chunkDelayMs = 0;
    bool m_closeWhenSent = false;
};

HttpFixtureServer::Connection::Connection(HttpFixtureServer* server, QTcpSocket* socket, int id)
    : QObject(server), m_server(server), m_socket(socket), m_id(id)
{
    // A socket from QTcpServer starts as the server's child; as a child of the connection it lives
    // exactly as long as the connection needs it.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    // The connection deletes itself when the socket closes, which also cancels its pending timers
    // and gate waits, as they use it as context.
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that arrived before the slot was connected may bring no further readyRead, so they are
    // read from the event loop.
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &Connection::onReadyRead);
}

HttpFixtureServer::Connection::~Connection()
{
    // abort() can emit disconnected; cutting the signals first keeps them from reaching a
    // half-destroyed object. The socket is still valid here, since children are deleted later, in
    // the QObject destructor.
    m_socket->disconnect(this);
    m_socket->abort();
}

void HttpFixtureServer::Connection::onReadyRead()
{
    // After an error or a decision to close, input is drained and dropped, so it cannot start
    // another request.
    if (m_stopReading) {
        m_socket->readAll();
        return;
    }
    m_input += m_socket->readAll();
    // One read may hold several requests or part of one. Each turn takes one whole request; an
    // incomplete head or body stays in m_input for the next readyRead.
    while (!m_stopReading) {
        if (!m_haveHead && !parseHead())
            break;
        if (!m_haveHead || m_input.size() < m_bodyLength)
            break;
        m_current.request.body = m_input.left(m_bodyLength);
        m_input.remove(0, m_bodyLength);
        m_haveHead = false;
        // Recorded once the body is complete but before the answer is looked up, so a waiter may
        // wake before anything has been sent. Malformed requests are not recorded.
        m_server->record(m_current.request);
        m_pending.append(std::move(m_current));
        m_current = {};
    }
    dispatch();
}

// Consumes a complete request head from m_input; false when more bytes are needed or the
// head is malformed (an error response is queued then).
bool HttpFixtureServer::Connection::parseHead()
{
    // These views point into m_input, which must not change while they are in use. Nothing is
    // consumed until the head is complete, so each call scans again from the start.
    QList<QByteArrayView> lines;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype newline = m_input.indexOf('\n', pos);
        if (newline < 0) {
            if (m_input.size() > kMaxHeadBytes)
                queueError(431, "Request Header Fields Too Large");
            return false;
        }
        QByteArrayView line(m_input.constData() + pos, newline - pos);
        // Lines may end in CRLF or in a bare LF.
        if (line.endsWith('\r'))
            line.chop(1);
        pos = newline + 1;
        if (line.isEmpty()) {
            if (lines.isEmpty())
                continue;  // stray line breaks before a request line
            break;
        }
        lines.append(line);
    }

    m_current = {};
    if (!parseRequestLine(lines.first())) {
        queueError(400, "Bad Request");
        return false;
    }
    // Must be read before the lines are cleared; it decides the keep-alive default below.
    const bool http10 = lines.first().endsWith("HTTP/1.0");
    Request& request = m_current.request;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        // A line starting with a space or tab continues the previous header: "X: a" followed by "
        // b" gives the value "a b".
        if ((line.front() == ' ' || line.front() == '\t') && !request.headers.isEmpty()) {
            request.headers.last().second += ' ' + line.trimmed().toByteArray();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0) {
            queueError(400, "Bad Request");
            return false;
        }
        request.headers.append({line.first(colon).trimmed().toByteArray(),
                                line.sliced(colon + 1).trimmed().toByteArray()});
    }
    lines.clear();  // the views point into m_input
    m_input.remove(0, pos);

    // The end of a body is found by Content-Length alone, so a request framed in another way
    // cannot be separated from the one after it.
    if (request.hasHeader("Transfer-Encoding")) {
        queueError(501, "Chunked request bodies are not supported");
        return false;
    }
    // Without a Content-Length the request ends with its head, and onReadyRead completes it in the
    // same turn.
    m_bodyLength = 0;
    if (request.hasHeader("Content-Length")) {
        bool ok = false;
        m_bodyLength = request.header("Content-Length").toLongLong(&ok);
        if (!ok || m_bodyLength < 0) {
            queueError(400, "Bad Content-Length");
            return false;
        }
    }

    const QByteArray connection = request.header("Connection");
    // HTTP/1.0 closes after the answer unless the client asks for keep-alive; later versions stay
    // open unless it asks for close.
    m_current.keepAlive = http10 ? hasToken(connection, "keep-alive") : !hasToken(connection, "close");
    m_haveHead = true;

    // Only when nothing else is being written on this connection.
    if (m_bodyLength > 0 && m_input.isEmpty() && !m_busy && m_pending.isEmpty()
        && hasToken(request.header("Expect"), "100-continue"))
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

bool HttpFixtureServer::Connection::parseRequestLine(QByteArrayView line)
{
    // Splitting at every single space means a doubled space yields a fourth, empty part and the
    // line is refused.
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty()
        || !parts[2].startsWith("HTTP/1."))
        return false;

    Request& request = m_current.request;
    request.method = parts[0];
    // The target is kept as received; path and query below are derived from it.
    request.target = parts[1];
    request.connection = m_id;

    QByteArray target = parts[1];
    if (!target.startsWith('/') && target != "*") {
        // Absolute form: keep the path and query only.
        const QUrl absolute = QUrl::fromEncoded(target);
        if (!absolute.isValid())
            return false;
        target = absolute.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (absolute.hasQuery())
            target += '?' + absolute.query(QUrl::FullyEncoded).toLatin1();
    }
    // The query is split off before decoding, so an encoded "%3F" stays part of the path:
    // "/a%3Fb?x=1" gives the path "/a?b" and the query "x=1".
    const qsizetype question = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(question < 0 ? target : target.first(question));
    if (question >= 0)
        request.query.setQuery(QString::fromLatin1(target.sliced(question + 1)));
    return true;
}

// Ends reading on this connection, as the start of a next request can no longer be found. The
// error goes to the back of the queue, so requests received earlier are still answered first.
void HttpFixtureServer::Connection::queueError(int status, const QByteArray& text)
{
    m_stopReading = true;
    m_haveHead = false;
    m_input.clear();
    Pending pending;
    pending.isError = true;
    pending.keepAlive = false;
    // The second withStatus puts the text in the status line too, which gives 431 a phrase that
    // reasonPhrase lacks.
    pending.errorResponse = plainResponse(status, text).withStatus(status, text);
    m_pending.append(std::move(pending));
}

void HttpFixtureServer::Connection::dispatch()
{
    // An answer sent at once reaches finishResponse, which calls dispatch again inside this loop.
    // Returning here lets the outer loop take the next request instead of nesting one level deeper
    // per queued request.
    if (m_dispatching)
        return;
    m_dispatching = true;
    while (!m_busy && !m_pending.isEmpty())
        answer(m_pending.takeFirst());
    m_dispatching = false;
}

void HttpFixtureServer::Connection::answer(const Pending& pending)
{
    m_busy = true;
    const Response response = pending.isError ? pending.errorResponse
                                              : m_server->respond(pending.request);
    if (response.hang)
        return;  // stays busy: later requests on this connection wait forever

    // The request and response are captured by value, because the queue entry is gone by the time
    // a timer or gate runs this.
    auto send = [this, request = pending.request, response, keepAlive = pending.keepAlive] {
        sendHead(request, response, keepAlive);
        sendNextPiece();
    };
    // The header delay starts when the gate opens, not when the request arrives: a gate opened
    // after 200 ms with a delay of 50 ms sends the head at about 250 ms.
    auto release = [this, send, delayMs = response.headerDelayMs] {
        if (delayMs > 0)
            QTimer::singleShot(delayMs, Qt::PreciseTimer, this, send);
        else
            send();
    };
    if (response.gate && !response.gate->isOpen())
        connect(response.gate.get(), &HttpGate::opened, this, release, Qt::SingleShotConnection);
    else
        release();
}

void HttpFixtureServer::Connection::sendHead(const Request& request, const Response& response,
                                             bool keepAlive)
{
    const int status = response.status;
    // HTTP allows no body for these statuses; bytes sent anyway would be read as the start of the
    // next response.
    const bool bodyless = status < 200 || status == 204 || status == 304;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' '
                      + (response.reason.isEmpty() ? reasonPhrase(status) : response.reason)
                      + "\r\n";
    bool hasLength = false;
    bool hasConnection = false;
    m_closeWhenSent = !keepAlive;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        if (sameName(name, "Content-Length"))
            hasLength = true;
        if (sameName(name, "Connection")) {
            hasConnection = true;
            if (hasToken(value, "close"))
                m_closeWhenSent = true;
        }
    }
    // The length is that of the full body even when less is sent: a HEAD request learns the size
    // GET would give, and a dropped body of 10 bytes cut at 4 still announces 10, so the client
    // sees it break off.
    if (response.closeDelimited)
        m_closeWhenSent = true;
    else if (!hasLength && status >= 200 && status != 204)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // A drop is not taken into account here, so the head may promise keep-alive before the
    // connection closes early.
    if (!hasConnection)
        head += keepAlive && !response.closeDelimited ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);

    m_out = (bodyless || request.method == "HEAD") ? QByteArray() : response.body;
    if (response.dropAfterBytes >= 0) {
        m_out.truncate(response.dropAfterBytes);
        m_closeWhenSent = true;
    }
    m_outPos = 0;
    m_chunkSize = response.chunkSize;
    m_chunkDelayMs = response.chunkDelayMs;
}

// Writes one piece and schedules the next: a body of 10 bytes with a chunk size of 4 goes out as
// 4, 4 and 2, with the delay between them. An empty body goes straight to finishResponse.
void HttpFixtureServer::Connection::sendNextPiece()
{
    const qsizetype left = m_out.size() - m_outPos;
    const qsizetype count = m_chunkSize > 0 ? qMin(m_chunkSize, left) : left;
    if (count > 0) {
        m_socket->write(m_out.constData() + m_outPos, count);
        m_outPos += count;
    }
    if (m_outPos < m_out.size()) {
        // Hands the piece to the system now, so that pieces are not merged in the socket's buffer.
        m_socket->flush();
        QTimer::singleShot(m_chunkDelayMs, Qt::PreciseTimer, this, &Connection::sendNextPiece);
        return;
    }
    finishResponse();
}

void HttpFixtureServer::Connection::finishResponse()
{
    m_out.clear();
    m_outPos = 0;
    if (m_closeWhenSent) {
        // Stays busy; the socket closes once the written bytes have gone out.
        m_stopReading = true;
        // Requests queued behind this one are dropped unanswered, though they were recorded.
        m_pending.clear();
        m_socket->disconnectFromHost();
        return;
    }
    m_busy = false;
    dispatch();
}

HttpFixtureServer::HttpFixtureServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpFixtureServer::acceptConnections);
    // Port 0 lets the system pick a free port, which port() then reports, so servers running side
    // by side do not collide.
    m_server->listen(QHostAddress::LocalHost, 0);
}

HttpFixtureServer::~HttpFixtureServer()
{
    m_server->close();
}

// Moves the server to a given port. Connections already accepted stay open; when listening fails,
// the server is left not listening.
bool HttpFixtureServer::listenOn(quint16 port)
{
    m_server->close();
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool HttpFixtureServer::isListening() const
{
    return m_server->isListening();
}

quint16 HttpFixtureServer::port() const
{
    return m_server->serverPort();
}

QUrl HttpFixtureServer::url(const QString& path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    // setPath would encode a question mark as part of the path, so the query is set separately.
    // The path is taken as decoded text: a "%" in it is encoded again.
    const qsizetype question = path.indexOf(u'?');
    url.setPath(question < 0 ? path : path.first(question));
    if (question >= 0)
        url.setQuery(path.sliced(question + 1));
    return url;
}

void HttpFixtureServer::addRoute(const QByteArray& method, const QString& path,
                                 const Response& response)
{
    addHandler(method, path, [response](const Request&) { return response; });
}

void HttpFixtureServer::addHandler(const QByteArray& method, const QString& path, Handler handler)
{
    m_routes.insert({method, path}, std::move(handler));
}

void HttpFixtureServer::addHandler(const QString& path, Handler handler)
{
    // An empty method stands for any method; respond tries it after the exact one.
    addHandler(QByteArray(), path, std::move(handler));
}

void HttpFixtureServer::addPrefixHandler(const QString& prefix, Handler handler)
{
    // Keeps one entry per prefix, so two prefixes matching the same path differ in length and the
    // longest is unique.
    for (auto& route : m_prefixRoutes) {
        if (route.first == prefix) {
            route.second = std::move(handler);
            return;
        }
    }
    m_prefixRoutes.append({prefix, std::move(handler)});
}

// The count is compared with all requests on record, not just those arriving during the wait.
// Events keep running meanwhile, so connections are served.
bool HttpFixtureServer::waitForRequests(qsizetype count, int timeoutMs)
{
    if (m_requests.size() >= count)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the local loop as context, the connection ends with this call and the lambda cannot
    // outlive the locals it refers to.
    connect(this, &HttpFixtureServer::requestReceived, &loop, [&] {
        if (m_requests.size() >= count)
            loop.quit();
    });
    timeout.start(timeoutMs);
    loop.exec();
    return m_requests.size() >= count;
}

void HttpFixtureServer::acceptConnections()
{
    // One newConnection signal may stand for several sockets, so the queue is emptied. The server
    // is the parent of each connection and deletes those still open.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new Connection(this, socket, ++m_connectionCount);
}

void HttpFixtureServer::record(const Request& request)
{
    m_requests.append(request);
    // Emitted after the append, so waitForRequests already counts this request.
    emit requestReceived();
}

// Looks for an exact path under the request's method, then under GET for a HEAD request, then
// under any method, and last for a prefix, whatever the method. Paths are compared decoded and
// without the query.
HttpFixtureServer::Response HttpFixtureServer::respond(const Request& request) const
{
    auto find = [&](const QByteArray& method) -> const Handler* {
        const auto it = m_routes.constFind({method, request.path});
        return it == m_routes.cend() ? nullptr : &it.value();
    };
    const Handler* handler = find(request.method);
    if (!handler && request.method == "HEAD")
        handler = find("GET");
    if (!handler)
        handler = find(QByteArray());
    if (!handler) {
        // Starting at -1 lets an empty prefix match as a catch-all. With "/a" and "/a/b"
        // registered, "/a/b/c" goes to "/a/b" in either order. Prefixes are plain text, so "/a"
        // also takes "/abc".
        qsizetype longest = -1;
        for (const auto& route : m_prefixRoutes) {
            if (route.first.size() > longest && request.path.startsWith(route.first)) {
                longest = route.first.size();
                handler = &route.second;
            }
        }
    }
    if (!handler)
        return plainResponse(404, "Not Found");
    return (*handler)(request);
}
