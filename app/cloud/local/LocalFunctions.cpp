#include "LocalFunctions.h"

#include "LocalAuth.h"
#include "LocalOperation.h"
#include "LocalStore.h"

using namespace Qt::StringLiterals;

namespace {

using FunctionOperation = LocalOperation<FunctionError>;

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
    const QString uid = arguments.value(u"uid"_s).toString();
    if (uid.isEmpty() || uid.contains(u'/'))
        throw invalid(u"The argument \"uid\" must be a user id"_s);
    return uid;
}

QJsonValue run(LocalStore& store, const QPointer<LocalAuth>& auth, const QString& caller, const QString& name,
               const QJsonObject& arguments)
{
    static const QStringList known{u"adminGetUserAdminRole"_s, u"adminSetUserAdminRole"_s, u"adminDeleteUser"_s};
    if (!known.contains(name))
        throw FunctionError(u"not-found"_s, u"No function named "_s + name);
    if (!store.isAdmin(caller))
        throw FunctionError(u"permission-denied"_s, u"The caller is not an administrator."_s);
    const QString uid = uidArgument(arguments);
    const FunctionError noUser(u"not-found"_s, u"There is no user record corresponding to the provided identifier."_s);

    if (name == u"adminGetUserAdminRole"_s) {
        if (!store.account(uid))
            throw noUser;
        const bool admin = store.isAdmin(uid);
        return QJsonObject{{u"admin"_s, admin}, {u"isAdmin"_s, admin}};
    }
    if (name == u"adminSetUserAdminRole"_s) {
        const QJsonValue value = arguments.contains(u"admin"_s) ? arguments.value(u"admin"_s) : arguments.value(u"value"_s);
        if (!value.isBool())
            throw invalid(u"The argument \"admin\" must be a boolean"_s);
        if (!store.account(uid))
            throw noUser;
        store.setAdminRole(uid, value.toBool());
        return QJsonObject{{u"uid"_s, uid}, {u"admin"_s, value.toBool()}};
    }
    store.removeUser(uid);
    if (auth)
        auth->accountRemoved(uid);
    return QJsonObject{{u"uid"_s, uid}};
}

} // namespace

LocalFunctions::LocalFunctions(std::shared_ptr<LocalStore> store, LocalAuth* auth) : m_store(std::move(store)), m_auth(auth)
{
}

QCoro::Task<QJsonValue> LocalFunctions::call(QString name, QJsonObject arguments)
{
    QPointer<LocalAuth> auth = m_auth;
    return FunctionOperation(m_store, auth, fromStore).run([auth, name, arguments](FunctionOperation op) {
        return run(op.store(), auth, op.uid(), name, arguments);
    });
}
