#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

// The HTTP client of the application: one network manager per process, https only (http
// only to loopback addresses, for tests), a time limit on the whole exchange and a cap on
// the size of the answer.
namespace Http {

struct Response {
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl url;  // after redirects

    QByteArray header(QByteArrayView name) const;  // case-insensitive; empty when absent
    bool ok() const { return status >= 200 && status < 300; }
    // The body as text: UTF-8 for application/json without a charset, else the charset the
    // content type names, else Latin-1.
    QString text() const;
};

struct Options {
    std::chrono::milliseconds timeout{30000};  // the whole exchange; stops waiting only
    // When not zero: a server that sends nothing for this long (no head, no byte of the body)
    // ends the exchange with a time limit, counted on the program's beats (Ticks).
    std::chrono::milliseconds silenceLimit{0};
    qint64 maxBytes = 50LL * 1024 * 1024;      // a larger answer is an error
    std::function<void(qint64 received, qint64 total)> progress;  // total -1 when unknown
    std::function<void(qint64 sent, qint64 total)> uploadProgress;  // the request body leaving
};

// A failure to get an answer: refused address, network error, time limit, size cap.
// An answer with an error status is not a failure: check Response::status.
class Error : public std::runtime_error {
public:
    enum class Kind { Refused, Network, Timeout, TooLarge };
    Error(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

QNetworkAccessManager& manager();

// True for https addresses, and for http addresses of this machine.
bool isAllowed(const QUrl& url);
// True when `url` has the scheme, host and port of `base` (a base address from the settings).
bool isAtBase(const QUrl& url, const QUrl& base);

QCoro::Task<Response> get(QNetworkRequest request, Options options = {});
QCoro::Task<Response> send(QByteArray method, QNetworkRequest request, QByteArray body, Options options = {});

// The address for logs: without its query (which may carry tokens) and user information.
QString redacted(const QUrl& url);

} // namespace Http
