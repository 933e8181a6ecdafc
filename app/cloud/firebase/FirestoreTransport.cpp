// Transport and errors of the document service: exchanges, their answers, their errors.
#include "FirestoreTransport.h"

#include "FirestoreValues.h"
#include "cloud/CloudAuth.h"
#include "core/Logging.h"
#include "platform/Http.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace Firestore {

DocumentError failure(const QString& code, const QString& message)
{
    return DocumentError(code, message);
}

namespace {

// The status text decides when there is one; the HTTP number counts only when it is empty. So 409
// with ALREADY_EXISTS gives "already-exists", while a bare 409 gives "unavailable". Callers branch
// on these codes: readDocument on "not-found", the conditional writes on "failed-precondition" and
// "already-exists".
QString codeOfStatus(const QString& status, int http)
{
    if (status == u"PERMISSION_DENIED"_s || status == u"UNAUTHENTICATED"_s)
        return u"permission-denied"_s;
    if (status == u"NOT_FOUND"_s)
        return u"not-found"_s;
    if (status == u"INVALID_ARGUMENT"_s || status == u"OUT_OF_RANGE"_s)
        return u"invalid-argument"_s;
    if (status == u"FAILED_PRECONDITION"_s)
        return u"failed-precondition"_s;
    if (status == u"ALREADY_EXISTS"_s)
        return u"already-exists"_s;
    if (status == u"UNAVAILABLE"_s || status == u"DEADLINE_EXCEEDED"_s || status == u"ABORTED"_s
        || status == u"RESOURCE_EXHAUSTED"_s || status == u"INTERNAL"_s || status == u"UNKNOWN"_s)
        return u"unavailable"_s;
    // A status text not listed above ends here even when the HTTP number is 503, so the switch
    // below does not see it.
    if (!status.isEmpty())
        return u"internal"_s;
    switch (http) {
    case 400:
        return u"invalid-argument"_s;
    case 401:
    case 403:
        return u"permission-denied"_s;
    case 404:
        return u"not-found"_s;
    case 408:
    case 409:
    case 429:
        return u"unavailable"_s;
    default:
        // A bare 503 becomes "unavailable" and a bare 418 "internal".
        return http >= 500 ? u"unavailable"_s : u"internal"_s;
    }
}

// The error an answer with an error status stands for: {"error":{"code","status","message"}}.
DocumentError errorOf(const Http::Response& response)
{
    return FirestoreAnswers::error(response.status, response.body);
}

} // namespace

// For answers that arrived but cannot be used: broken JSON, the wrong shape, or documents that
// were not asked for. The code "data-loss" keeps them apart from "unavailable", where no usable
// exchange took place.
DocumentError unreadableAnswer(const QString& why)
{
    return failure(u"data-loss"_s, u"Unreadable answer of the document service: "_s + why);
}

namespace {

// An empty token means nobody is signed in, and exchange then sends the request without an
// Authorization header. AuthError is translated here, so that callers can handle DocumentError
// alone.
QCoro::Task<QString> tokenOf(std::shared_ptr<Shared> s, bool fresh)
{
    CloudAuth* auth = s->auth.data();
    if (!auth || !auth->currentUser())
        co_return QString();
    try {
        co_return co_await auth->idToken(fresh);
    } catch (const AuthError& e) {
        // Network trouble says nothing about the sign-in itself, so it is kept apart from the
        // other failures, which are reported as a refused permission.
        if (e.code() == u"network-request-failed"_s)
            throw failure(u"unavailable"_s, u"The sign-in service cannot be reached"_s);
        throw failure(u"permission-denied"_s, u"The sign-in is no longer valid"_s);
    }
}

// Segments are encoded one by one so that the slashes between them survive: "users/a b" becomes
// "users/a%20b".
QByteArray encodedPath(const QString& path)
{
    QByteArrayList parts;
    for (const QString& segment : path.split(u'/'))
        parts.append(QUrl::toPercentEncoding(segment));
    return parts.join('/');
}

// One exchange with the service about `path` below .../documents (empty: the root), with a
// custom method ("runQuery") when `verb` is given. An answer 401 gets one more try with a fresh
// token. Error statuses are returned.
QCoro::Task<Http::Response> exchange(std::shared_ptr<Shared> s, QByteArray method, QString path, QString verb,
                                     QList<std::pair<QString, QString>> query, QByteArray body)
{
    // The address is put together as encoded bytes and handed to QUrl at the end, so that what was
    // escaped is not escaped again. Parent "users/u1" with the verb "runQuery" ends in
    // documents/users/u1:runQuery, and an empty path in documents:runQuery.
    QByteArray target = s->base.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash).toUtf8() + "/v1/projects/"
        + QUrl::toPercentEncoding(s->projectId) + "/databases/(default)/documents";
    if (!path.isEmpty())
        target += '/' + encodedPath(path);
    if (!verb.isEmpty())
        target += ':' + verb.toUtf8();
    QByteArrayList items;
    // Keys may repeat, as with one updateMask.fieldPaths for each masked field, which is why the
    // query is a list of pairs and not a map.
    for (const auto& [key, value] : query)
        items.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    if (!items.isEmpty())
        target += '?' + items.join('&');
    const QUrl url = QUrl::fromEncoded(target, QUrl::StrictMode);

    // Runs at most twice, since the only way back to the top requires attempt to be 0. A second
    // 401 is returned like any other status.
    for (int attempt = 0;; ++attempt) {
        const QString token = co_await tokenOf(s, attempt > 0);
        QNetworkRequest request(url);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        Http::Options options;
        options.timeout = s->timings.requestTimeout;
        std::optional<Http::Error> error;
        Http::Response response;
        try {
            response = co_await Http::send(method, request, body, options);
        } catch (const Http::Error& e) {
            // Kept as a value and translated below; no response exists in this case, so the status
            // checks further down must not be reached.
            error = e;
        }
        if (error) {
            qCInfo(lcCloud).noquote() << "documents:" << error->message();
            // A refused address and an oversized answer get codes of their own; the remaining
            // kinds count as the service being out of reach.
            switch (error->kind()) {
            case Http::Error::Kind::Refused:
                throw failure(u"invalid-argument"_s, u"The document service must be reached over https: "_s + Http::redacted(url));
            case Http::Error::Kind::TooLarge:
                throw failure(u"data-loss"_s, error->message());
            default:
                throw failure(u"unavailable"_s, u"The document service cannot be reached"_s);
            }
        }
        // Without a token there is nothing to renew, so a 401 to an unsigned request is final.
        if (response.status == 401 && attempt == 0 && !token.isEmpty())
            continue;
        if (!response.ok())
            qCInfo(lcCloud).noquote() << "documents:" << method << Http::redacted(url) << "answered" << response.status;
        co_return response;
    }
}

} // namespace

// The arguments of the coroutines awaited here are named values: g++ 12 can destroy a
// temporary made inside a co_await expression twice.
QCoro::Task<QJsonValue> call(std::shared_ptr<Shared> s, QByteArray method, QString path,
                             QList<std::pair<QString, QString>> query, QJsonObject body, QString verb)
{
    // A POST carries a JSON body even when it is empty ("{}"); other methods with an empty body
    // send no bytes, and exchange then leaves out the content type.
    const QByteArray bytes = body.isEmpty() && method != "POST" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    const Http::Response response = co_await exchange(s, method, path, verb, query, bytes);
    if (!response.ok())
        throw errorOf(response);
    // A successful answer without content reads as an empty object, so callers need no special
    // case for it.
    if (response.body.trimmed().isEmpty())
        co_return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw unreadableAnswer(parseError.errorString());
    // The kind of the top level is preserved, because runQuery expects a list where the other
    // reads expect an object.
    co_return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Not a coroutine itself: the references are copied into the by-value parameters of call before
// this returns, so they need not outlive the suspension.
QCoro::Task<QJsonValue> getJson(const std::shared_ptr<Shared>& s, const QString& path,
                                const QList<std::pair<QString, QString>>& query)
{
    return call(s, "GET", path, query, QJsonObject(), QString());
}

// Sends no precondition, so Firestore also accepts the removal of a document that does not exist.
QCoro::Task<QJsonValue> deleteRemote(const std::shared_ptr<Shared>& s, const QString& path)
{
    return call(s, "DELETE", path, {}, QJsonObject(), QString());
}

// The update time stays the service's own text, unparsed, because replaceUserDocument sends it
// back as a precondition. It is empty when the answer has none.
StoredDocument parseDocument(const Shared& s, const QJsonValue& value)
{
    return StoredDocument{FirestoreAnswers::document(s.documentsName(), value),
                          value.toObject().value(u"updateTime"_s).toString()};
}

QCoro::Task<StoredDocument> readDocument(std::shared_ptr<Shared> s, QString path)
{
    try {
        const QList<std::pair<QString, QString>> none;
        const QJsonValue answer = co_await getJson(s, path, none);
        StoredDocument stored = parseDocument(*s, answer);
        // Thrown inside the try, but its code is "data-loss", so the handler below passes it on.
        if (stored.snapshot.path != path)
            throw unreadableAnswer(u"another document than the one asked"_s);
        co_return stored;
    } catch (const DocumentError& e) {
        // Absence is a normal result here, while every other error still reaches the caller.
        if (e.code() != u"not-found"_s)
            throw;
    }
    co_return StoredDocument{DocumentSnapshot{path, path.section(u'/', -1), false, {}}, {}};
}

} // namespace Firestore

namespace FirestoreAnswers {

using Firestore::codeOfStatus;
using Firestore::failure;
using Firestore::unreadableAnswer;

// A body that is not a JSON object gives an empty status and message. A 502 with an HTML page thus
// becomes "unavailable" with the text "The document service answered 502".
DocumentError error(int status, const QByteArray& body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(u"error"_s).toObject();
    const QString code = error.value(u"status"_s).toString();
    QString message = error.value(u"message"_s).toString().left(500);
    if (message.isEmpty())
        message = u"The document service answered %1"_s.arg(status);
    return failure(codeOfStatus(code, status), message);
}

// With documentsName "projects/p/databases/(default)/documents", a name ending in "/users/u1"
// gives the path "users/u1" and the id "u1". documentsName must not end in a slash, as one is
// added here. A value that is no object has an empty name and is rejected.
DocumentSnapshot document(const QString& documentsName, const QJsonValue& value)
{
    const QJsonObject document = value.toObject();
    const QString name = document.value(u"name"_s).toString();
    const QString prefix = documentsName + u'/';
    if (!name.startsWith(prefix))
        throw unreadableAnswer(u"a document without its name"_s);
    DocumentSnapshot snapshot;
    snapshot.path = name.mid(prefix.size());
    snapshot.id = snapshot.path.section(u'/', -1);
    snapshot.exists = true;
    try {
        snapshot.data = FirestoreValues::fromFields(document.value(u"fields"_s));
    } catch (const DocumentError& e) {
        // The value readers report "invalid-argument", which would blame the caller; in an answer
        // the fault lies with the data received, so the code is changed.
        throw unreadableAnswer(e.message());
    }
    return snapshot;
}

} // namespace FirestoreAnswers
