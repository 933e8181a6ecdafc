/*
 * Runs administrator functions by name against the LocalStore and answers them in the form of HTTP
 * responses. post() checks the token and the body, works out the function name and arguments from
 * the endpoint, and awaits call(), which executes run() through a FunctionOperation. Refusals
 * travel as FunctionError, and post() turns them into a status code and an error body. The
 * caller's role is looked up in the store on every call, so a change of role counts from the next
 * call on.
 */
#include "LocalFunctions.h"

#include "LocalAuth.h"
#include "LocalOperation.h"
#include "LocalStore.h"
#include "platform/Settings.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

using FunctionOperation = LocalOperation<FunctionError>;

// run() accepts only these names and treats the last one as its fall-through case. A name added
// here without a branch of its own in run() would delete the user.
const QStringList kFunctions{u"adminGetUserAdminRole"_s, u"adminSetUserAdminRole"_s, u"adminDeleteUser"_s};

// No such user, a busy store and unreadable data keep their codes; the rest is internal.
FunctionError fromStore(const StoreError& e)
{
    const bool kept = e.code() == u"not-found"_s || e.code() == u"unavailable"_s || e.code() == u"data-loss"_s;
    return FunctionError(kept ? e.code() : u"internal"_s, e.message());
}

FunctionError invalid(const QString& message)
{
    return FunctionError(u"invalid-argument"_s, message);
}

QString uidArgument(const QJsonObject& arguments)
{
    // toString() gives an empty string for a missing or non-text value, so both are refused here.
    // A slash is refused because the id is to be a single path segment.
    const QString uid = arguments.value(u"uid"_s).toString();
    if (uid.isEmpty() || uid.contains(u'/'))
        throw invalid(u"The argument \"uid\" must be a user id"_s);
    return uid;
}

// The caller's verified e-mail address is the configured administrator address.
bool isConfiguredAdministrator(LocalStore& store, const QString& uid)
{
    // Without a configured address nobody qualifies; the early return also keeps an account with
    // an empty address from matching an empty setting.
    const QString configured = Settings::value(u"admin_email"_s).trimmed().toLower();
    if (configured.isEmpty() || uid.isEmpty())
        return false;
    const std::optional<LocalStore::Account> account = store.account(uid);
    return account && account->email.toLower() == configured && store.isEmailVerified(uid);
}

QJsonValue run(LocalStore& store, const QPointer<LocalAuth>& auth, const QString& caller, const QString& name,
               const QJsonObject& arguments)
{
    // The order of checks decides which error a caller sees: an unknown name first, then a bad
    // uid, then missing rights. Whether a user exists is told only after the rights check.
    if (!kFunctions.contains(name))
        throw FunctionError(u"not-found"_s, u"No function named "_s + name);
    const QString uid = uidArgument(arguments);
    const QJsonValue value = arguments.value(u"value"_s);
    if (!store.isAdmin(caller)) {
        // The comparison with true is exact: a missing value, false or the text "true" does not
        // qualify for the self-grant.
        const bool selfGrant = name == u"adminSetUserAdminRole"_s && uid == caller && value == QJsonValue(true)
                               && isConfiguredAdministrator(store, caller);
        if (!selfGrant)
            throw FunctionError(u"permission-denied"_s, u"The caller is not an administrator."_s);
    }
    const FunctionError noUser(u"not-found"_s, u"There is no user record corresponding to the provided identifier."_s);

    if (name == u"adminGetUserAdminRole"_s) {
        if (!store.account(uid))
            throw noUser;
        return QJsonObject{{u"isAdmin"_s, store.isAdmin(uid)}};
    }
    if (name == u"adminSetUserAdminRole"_s) {
        if (!value.isBool())
            throw invalid(u"The argument \"value\" must be a boolean"_s);
        if (!store.account(uid))
            throw noUser;
        store.setAdminRole(uid, value.toBool());
        return QJsonObject{{u"uid"_s, uid}, {u"isAdmin"_s, value.toBool()}};
    }
    // Only adminDeleteUser gets this far. The check precedes removeUser, so nothing has been
    // deleted when it refuses.
    if (uid == caller)
        throw FunctionError(u"failed-precondition"_s, u"An administrator cannot delete their own account here."_s);
    store.removeUser(uid);
    // LocalAuth is told only after the store has removed the user, and is skipped if it no longer
    // exists.
    if (auth)
        auth->accountRemoved(uid);
    return QJsonObject{{u"uid"_s, uid}};
}

// Codes without a case of their own, such as "internal" and "data-loss", give 500.
int statusOf(const QString& code)
{
    if (code == u"invalid-argument"_s || code == u"failed-precondition"_s)
        return 400;
    if (code == u"unauthenticated"_s)
        return 401;
    if (code == u"permission-denied"_s)
        return 403;
    if (code == u"not-found"_s)
        return 404;
    if (code == u"unavailable"_s)
        return 503;
    return 500;
}

FunctionResponse errorResponse(int status, const QString& code, const QString& message)
{
    // The code is rewritten in capitals with underscores: "permission-denied" becomes
    // "PERMISSION_DENIED".
    const QJsonObject error{{u"status"_s, code.toUpper().replace(u'-', u'_')}, {u"message"_s, message}};
    return {status, QJsonDocument(QJsonObject{{u"error"_s, error}}).toJson(QJsonDocument::Compact)};
}

QByteArray jsonText(const QJsonValue& value)
{
    // A document holds objects and arrays; the answer here is always an object.
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

LocalFunctions::LocalFunctions(std::shared_ptr<LocalStore> store, LocalAuth* auth) : m_store(std::move(store)), m_auth(auth)
{
}

QCoro::Task<QJsonValue> LocalFunctions::call(QString name, QJsonObject arguments)
{
    // The lambda gets its own QPointer, as it runs later and must notice if the LocalAuth has gone
    // by then.
    QPointer<LocalAuth> auth = m_auth;
    return FunctionOperation(m_store, auth, fromStore).run([auth, name, arguments](FunctionOperation op) {
        return run(op.store(), auth, op.uid(), name, arguments);
    });
}

QCoro::Task<FunctionResponse> LocalFunctions::post(QString endpoint, QByteArray body, QString idToken)
{
    if (!m_auth || !m_auth->holdsToken(idToken))
        co_return errorResponse(401, u"unauthenticated"_s, u"The ID token is not that of the signed-in user."_s);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        co_return errorResponse(400, u"invalid-argument"_s, u"The body must be a JSON object."_s);
    // "adminDeleteUserHttp" loses its last four characters and matches "adminDeleteUser". The
    // suffix is tested first, so chopped(4) is not used on a shorter text.
    const bool direct = endpoint.endsWith(u"Http"_s) && kFunctions.contains(endpoint.chopped(4));
    const QString name = direct ? endpoint.chopped(4) : endpoint;
    // A listed function is reachable only with the suffix, so its bare name gets 404. Names that
    // are not listed go on to call(), where run() refuses them.
    if (!direct && kFunctions.contains(name))
        co_return errorResponse(404, u"not-found"_s, u"No function at "_s + endpoint);
    const QJsonObject arguments = direct ? document.object() : document.object().value(u"data"_s).toObject();
    try {
        // An error thrown in run() surfaces at this co_await, which is why it has to stand inside
        // the try.
        const QJsonValue result = co_await call(name, arguments);
        QJsonObject wrapped;
        wrapped.insert(u"result"_s, result);
        co_return FunctionResponse{200, direct ? jsonText(result) : jsonText(wrapped)};
    } catch (const FunctionError& e) {
        co_return errorResponse(statusOf(e.code()), e.code(), e.message());
    }
}
