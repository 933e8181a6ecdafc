#pragma once
#include "cloud/CloudFunctions.h"

#include <QPointer>
#include <memory>

class LocalAuth;
class LocalStore;

// The callable functions of the local cloud, run for the signed-in user of `auth`. Each
// administrator function needs a caller whose users/<uid>.roles.admin is true
// ("permission-denied" otherwise):
// - adminGetUserAdminRole {"uid"} -> {"admin": bool, "isAdmin": bool}
// - adminSetUserAdminRole {"uid", "admin" or "value": bool} -> {"uid", "admin"}: sets
//   users/<uid>.roles.admin
// - adminDeleteUser {"uid"} -> {"uid"}: deletes the login, users/<uid> with everything below
//   it, and the files under user_avatars/<uid>/ and users/<uid>/
// An unknown user gives "not-found", as does an unknown function name; missing arguments give
// "invalid-argument". A call runs one event-loop turn after it is made.
class LocalFunctions : public CloudFunctions {
public:
    LocalFunctions(std::shared_ptr<LocalStore> store, LocalAuth* auth);
    QCoro::Task<QJsonValue> call(QString name, QJsonObject arguments) override;

private:

    std::shared_ptr<LocalStore> m_store;
    QPointer<LocalAuth> m_auth;
};
