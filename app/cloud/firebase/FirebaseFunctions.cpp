/*
 * Posts a call as JSON to a named function and turns the answer into either its result or a
 * FunctionError. call() needs a signed-in user, sends the body through post() and repeats it with
 * a renewed token after a 401. Transport and token failures are translated where they are caught,
 * and an error status goes through refusalOf().
 */
#include "FirebaseFunctions.h"

#include "cloud/CloudAuth.h"
#include "platform/Http.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

FunctionError unauthenticated()
{
    return FunctionError(u"unauthenticated"_s, u"No user is signed in."_s);
}

// {"error": {"status": "NOT_FOUND", "message": "..."}} -> "not-found"
FunctionError refusalOf(const FunctionResponse& answer)
{
    // A body that is not JSON gives an empty object here, so the code then comes from the HTTP
    // status: 401 is unauthenticated, 503 internal, 404 unknown.
    const QJsonObject error = QJsonDocument::fromJson(answer.body).object().value(u"error"_s).toObject();
    QString code = error.value(u"status"_s).toString().toLower().replace(u'_', u'-');
    if (code.isEmpty())
        code = answer.status == 401 ? u"unauthenticated"_s : answer.status >= 500 ? u"internal"_s : u"unknown"_s;
    const QString message = error.value(u"message"_s).toString();
    return FunctionError(code, message.isEmpty() ? u"The function answered with status %1."_s.arg(answer.status) : message);
}

} // namespace

FirebaseFunctions::FirebaseFunctions(CloudAuth* auth) : m_auth(auth) {}

QCoro::Task<QJsonValue> FirebaseFunctions::call(QString name, QJsonObject arguments)
{
    // This copy lives in the coroutine frame and turns null if the auth object is destroyed during
    // an await, hence the second test before the renewal.
    QPointer<CloudAuth> auth = m_auth;
    if (!auth || !auth->currentUser())
        throw unauthenticated();
    const QByteArray body = QJsonDocument(QJsonObject{{u"data"_s, arguments}}).toJson(QJsonDocument::Compact);
    FunctionResponse answer;
    try {
        answer = co_await post(name, body, co_await auth->idToken(false));
        if (answer.status == 401 && auth && auth->currentUser())
            answer = co_await post(name, body, co_await auth->idToken(true));
    } catch (const Http::Error&) {
        throw FunctionError(u"unavailable"_s, u"The function cannot be reached; try again later."_s);
    } catch (const AuthError& e) {
        throw FunctionError(e.code() == u"network-request-failed"_s ? u"unavailable"_s : u"unauthenticated"_s, e.message());
    }
    if (answer.status < 200 || answer.status > 299)
        throw refusalOf(answer);
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    // The key must be present, but its value may be null: a function that returns nothing is not
    // an error.
    if (!document.isObject() || !document.object().contains(u"result"_s))
        throw FunctionError(u"internal"_s, u"The function gave an answer that cannot be read."_s);
    co_return document.object().value(u"result"_s);
}
