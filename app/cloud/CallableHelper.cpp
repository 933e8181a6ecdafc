/*
 * Posts a JSON request to a named cloud function on behalf of the signed-in user and turns the
 * answer into a JSON value or an exception. callFunction gets a token from CloudAuth, shapes the
 * body for the kind of endpoint, posts it through CloudFunctions and unwraps the answer. An answer
 * outside 2xx becomes a FunctionHttpError, which works out its own code from the body or the
 * status.
 */
#include "CallableHelper.h"

#include "CloudApp.h"
#include "core/AppException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The match is exact. A function served at a direct endpoint has to be listed here, or its
// arguments go out wrapped in "data" to the bare name.
bool isDirect(const QString& name)
{
    return name == u"adminDeleteUser"_s || name == u"adminSetUserAdminRole"_s || name == u"adminGetUserAdminRole"_s;
}

// Any JSON value, scalars included; the decoder's error when the body is not one.
QJsonValue decode(const QByteArray& body)
{
    // QJsonDocument takes only an array or object at the top level, so the body is parsed as the
    // single element of an array: true becomes [true].
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    // An empty body parses as [] and a body of 1,2 as two elements, both without a parse error,
    // hence the extra checks.
    if (error.error != QJsonParseError::NoError || body.trimmed().isEmpty() || document.array().size() != 1)
        throw std::runtime_error((u"Invalid JSON answer: "_s + (error.error != QJsonParseError::NoError ? error.errorString() : u"not one value"_s)).toStdString());
    return document.array().first();
}

} // namespace

FunctionHttpError::FunctionHttpError(int status, const QByteArray& body)
    : AppException(u"HTTP %1: %2"_s.arg(status).arg(QString::fromUtf8(body))), m_status(status)
{
    // A body that is not JSON, or lacks error.status, yields an empty string through the whole
    // chain, and the HTTP status decides instead. PERMISSION_DENIED becomes permission-denied.
    const QString named = QJsonDocument::fromJson(body).object().value(u"error"_s).toObject().value(u"status"_s).toString();
    if (!named.isEmpty())
        m_code = named.toLower().replace(u'_', u'-');
    else if (status == 401)
        m_code = u"unauthenticated"_s;
    else if (status == 403)
        m_code = u"permission-denied"_s;
    else if (status == 404)
        m_code = u"not-found"_s;
    else if (status == 503)
        m_code = u"unavailable"_s;
    else
        m_code = u"internal"_s;
}

namespace CallableHelper {

QCoro::Task<QJsonValue> callFunction(QString name, QJsonObject data)
{
    CloudAuth& auth = CloudApp::auth();
    if (!auth.currentUser())
        throw StateError(u"No authenticated user"_s);
    // The token at hand is tried first; a refresh is forced only when it is empty.
    QString token = co_await auth.idToken(false);
    if (token.isEmpty())
        token = co_await auth.idToken(true);
    if (token.isEmpty())
        throw StateError(u"Failed to obtain ID token"_s);

    const bool direct = isDirect(name);
    const QString endpoint = direct ? name + u"Http"_s : name;
    QJsonObject payload = data;
    if (!direct) {
        payload = QJsonObject();
        payload.insert(u"data"_s, data);
    }
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);

    CloudFunctions& functions = CloudApp::functions();
    FunctionResponse answer = co_await functions.post(endpoint, body, token);
    // A 401 may mean the token is no longer accepted, so the same body is sent once more with a
    // fresh one. A second 401 is not retried and ends as a FunctionHttpError below.
    if (answer.status == 401) {
        const QString fresh = co_await auth.idToken(true);
        if (fresh.isEmpty())
            throw StateError(u"Failed to refresh ID token"_s);
        answer = co_await functions.post(endpoint, body, fresh);
    }
    if (answer.status < 200 || answer.status > 299)
        throw FunctionHttpError(answer.status, answer.body);

    const QJsonValue decoded = decode(answer.body);
    // {"result": 5} gives 5; an answer without that key is returned whole, whichever kind of
    // endpoint sent it.
    if (decoded.isObject() && decoded.toObject().contains(u"result"_s))
        co_return decoded.toObject().value(u"result"_s);
    co_return decoded;
}

QCoro::Task<QJsonValue> callAdminSetUserAdminRole(QString uid, bool value)
{
    const QJsonObject arguments{{u"uid"_s, uid}, {u"value"_s, value}};
    co_return co_await callFunction(u"adminSetUserAdminRole"_s, arguments);
}

} // namespace CallableHelper
