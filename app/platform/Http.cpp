#include "Http.h"
#include "TickSource.h"

#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// How much of a body Qt may hold before it is read.
constexpr qint64 kReadBufferBytes = 256 * 1024;

bool isLoopback(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

namespace Http {

QByteArray Response::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString Response::text() const
{
    const QByteArray type = header("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
            charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    } else if (type.startsWith("application/json")) {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

QNetworkAccessManager& manager()
{
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    return *network;
}

bool isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https"_s || (scheme == u"http"_s && isLoopback(url.host()));
}

bool isAtBase(const QUrl& url, const QUrl& base)
{
    const auto portOf = [](const QUrl& u) { return u.port(u.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80); };
    return base.isValid() && !base.host().isEmpty() && url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(base);
}

QString redacted(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

QCoro::Task<Response> get(QNetworkRequest request, Options options)
{
    co_return co_await send("GET", std::move(request), {}, std::move(options));
}

namespace {

constexpr int kMaxRedirects = 10;

// Headers a request keeps when a redirect takes it to another origin: none of them carries a
// credential, whatever the client put in the others.
bool keptAcrossOrigins(const QByteArray& name)
{
    static const QList<QByteArray> kept{"accept", "accept-encoding", "accept-language", "content-type",
                                        "range", "user-agent"};
    return kept.contains(name.toLower());
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const int defaultPort = a.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

// The request a redirect leads to: the same one at the new address, without what belongs to
// the old origin when the address is elsewhere.
QNetworkRequest redirected(const QNetworkRequest& from, const QUrl& target)
{
    QNetworkRequest to = from;
    to.setUrl(target);
    if (sameOrigin(from.url(), target))
        return to;
    QNetworkRequest bare(target);
    for (const QByteArray& name : from.rawHeaderList())
        if (keptAcrossOrigins(name))
            bare.setRawHeader(name, from.rawHeader(name));
    bare.setAttribute(QNetworkRequest::Http2AllowedAttribute, from.attribute(QNetworkRequest::Http2AllowedAttribute));
    return bare;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One exchange with one address, redirects not followed.
QCoro::Task<Response> exchange(QByteArray method, QNetworkRequest request, QByteArray body, Options options,
                               QDeadlineTimer deadline)
{
    const QUrl url = request.url();
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager().sendCustomRequest(request, method, body);
    const qint64 cap = options.maxBytes;
    // Qt reads from the socket only as far as its buffer allows; the body is taken from
    // there as it comes, so memory stays near the cap whatever the server sends.
    reply->setReadBufferSize(cap >= 0 ? qBound<qint64>(1, cap + 1, kReadBufferBytes) : kReadBufferBytes);

    // Why the reply was aborted, when it was.
    enum class Abort { None, TooLarge, Silent };
    auto abort = std::make_shared<Abort>(Abort::None);
    // A reply that has met an error is ending anyway; aborting it then makes Qt report a
    // second error.
    const auto stop = [abort, reply](Abort why) {
        if (*abort == Abort::None)
            *abort = why;
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
    };
    // An announced size over the cap ends the exchange before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [stop, reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (cap >= 0 && length.isValid() && length.toLongLong() > cap)
            stop(Abort::TooLarge);
    });
    // The decoded body: with a Content-Encoding, what the cap counts is the inflated size.
    auto received = std::make_shared<QByteArray>();
    const auto take = [stop, abort, reply, cap, received] {
        if (*abort != Abort::None)
            return;
        received->append(reply->readAll());
        if (cap >= 0 && received->size() > cap) {
            received->clear();
            received->squeeze();
            stop(Abort::TooLarge);
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    auto progress = options.progress;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [stop, cap, progress, reply](qint64 done, qint64 total) {
        if (cap >= 0 && (done > cap || total > cap)) {
            stop(Abort::TooLarge);
            return;
        }
        if (progress && !isRedirect(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
            progress(done, total);
    });

    if (auto sending = options.uploadProgress) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [sending](qint64 sent, qint64 total) {
            if (total > 0)
                sending(sent, total);
        });
    }

    // A server that goes silent: looked at a few times per limit, against the monotonic clock.
    std::unique_ptr<TickSource> listening;
    if (options.silenceLimit > std::chrono::milliseconds::zero()) {
        const auto limit = options.silenceLimit;
        auto heard = std::make_shared<std::chrono::milliseconds>(Ticks::steadyNow());
        const auto hear = [heard] { *heard = Ticks::steadyNow(); };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, hear);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, hear);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, hear);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, hear);
        listening = Ticks::make(std::max(limit / 4, std::chrono::milliseconds(1)));
        QObject::connect(listening.get(), &TickSource::tick, reply, [stop, heard, limit] {
            if (Ticks::steadyNow() - *heard >= limit)
                stop(Abort::Silent);
        });
        listening->start();
    }

    const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
    const bool finished = reply->isFinished() || co_await qCoro(reply).waitForFinished(left);
    if (!finished) {
        // Nobody waits any more: the exchange is ended so that its connection is free for
        // the next request to the host.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
        throw Error(Error::Kind::Timeout, u"No answer in time from "_s + redacted(url));
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    listening.reset();
    if (*abort == Abort::Silent)
        throw Error(Error::Kind::Timeout, u"No answer in time from "_s + redacted(url));
    take();  // what came with the end
    if (*abort == Abort::TooLarge)
        throw Error(Error::Kind::TooLarge, u"The answer of "_s + redacted(url) + u" is too large"_s);

    // Errors below ContentAccessDenied are the connection's (a body cut short among them).
    // Qt maps error statuses (4xx) into the content errors: those are answers, returned as
    // they are; a content error on any other status is a body Qt could not decode.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError
        && (status == 0 || error < QNetworkReply::ContentAccessDenied || (status < 400 && error <= QNetworkReply::UnknownContentError))) {
        // The reply's own error text may carry the full address, query included.
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        throw Error(Error::Kind::Network, u"Network error (%1) for %2"_s.arg(QString::fromLatin1(name ? name : "unknown"), redacted(url)));
    }
    // An informational head is never the final answer; Qt hands one over when the
    // connection closes after it.
    if (status < 200)
        throw Error(Error::Kind::Network, u"No final answer (status %1) from %2"_s.arg(status).arg(redacted(url)));

    Response response;
    response.status = status;
    response.url = url;
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = *received;
    co_return response;
}

} // namespace

QCoro::Task<Response> send(QByteArray method, QNetworkRequest request, QByteArray body, Options options)
{
    if (!isAllowed(request.url()))
        throw Error(Error::Kind::Refused, u"Address refused (only https reaches the network): "_s + redacted(request.url()));
    const QDeadlineTimer deadline(options.timeout);
    // Redirects are followed here rather than by Qt, which would send every header of the
    // request, credentials included, to whatever address the answer names.
    for (int hop = 0;; ++hop) {
        Response response = co_await exchange(method, request, body, options, deadline);
        const QByteArray location = response.header("Location");
        if (!isRedirect(response.status) || location.isEmpty())
            co_return response;
        const QUrl target = request.url().resolved(QUrl::fromEncoded(location));
        if (!isAllowed(target))
            throw Error(Error::Kind::Refused, u"Redirect refused from "_s + redacted(request.url()));
        if (hop >= kMaxRedirects)
            throw Error(Error::Kind::Network, u"Too many redirects from "_s + redacted(request.url()));
        request = redirected(request, target);
        // A 303, and a 301 or 302 after a POST, fetch the new address without the body.
        if (response.status == 303 || ((response.status == 301 || response.status == 302) && method == "POST")) {
            if (method != "HEAD")
                method = "GET";
            body.clear();
            request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        }
    }
}

} // namespace Http

