#include "LocalFunctions.h"

#include "LocalAuth.h"
#include "LocalOperation.h"
#include "LocalStore.h"

namespace {

using FunctionOperation = LocalOperation<FunctionError>;

// No such user, a busy store and unreadable data keep their codes; the rest is internal.
FunctionError fromStore(const StoreError& e)
{
    const bool kept = e.code() == u"not-found"_qs || e.code() == u"unavailable"_qs || e.code() == u"data-loss"_qs;
    return FunctionError(kept ? e.code() : u"internal"_qs, e.message());
}

FunctionError invalid(const QString& message)
{
    return FunctionError(u"invalid-argument"_qs, message);
}

QString uidArgument(const QJsonObject& arguments)
{
    const QString uid = arguments.value(u"uid"_qs).toString();
    if (uid.isEmpty() || uid.contains(u'/'))
        throw invalid(u"The argument \"uid\" must be a user id"_qs);
    return uid;
}

QJsonValue run(LocalStore& store, const QPointer<LocalAuth>& auth, const QString& caller, const QString& name,
               const QJsonObject& arguments)
{
    static const QStringList known{u"adminGetUserAdminRole"_qs, u"adminSetUserAdminRole"_qs, u"adminDeleteUser"_qs};
    if (!known.contains(name))
        throw FunctionError(u"not-found"_qs, u"No function named "_qs + name);
    if (!store.isAdmin(caller))
        throw FunctionError(u"permission-denied"_qs, u"The caller is not an administrator."_qs);
    const QString uid = uidArgument(arguments);
    const FunctionError noUser(u"not-found"_qs, u"There is no user record corresponding to the provided identifier."_qs);

    if (name == u"adminGetUserAdminRole"_qs) {
        if (!store.account(uid))
            throw noUser;
        const bool admin = store.isAdmin(uid);
        return QJsonObject{{u"admin"_qs, admin}, {u"isAdmin"_qs, admin}};
    }
    if (name == u"adminSetUserAdminRole"_qs) {
        const QJsonValue value = arguments.contains(u"admin"_qs) ? arguments.value(u"admin"_qs) : arguments.value(u"value"_qs);
        if (!value.isBool())
            throw invalid(u"The argument \"admin\" must be a boolean"_qs);
        if (!store.account(uid))
            throw noUser;
        store.setAdminRole(uid, value.toBool());
        return QJsonObject{{u"uid"_qs, uid}, {u"admin"_qs, value.toBool()}};
    }
    store.removeUser(uid);
    if (auth)
        auth->accountRemoved(uid);
    return QJsonObject{{u"uid"_qs, uid}};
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
