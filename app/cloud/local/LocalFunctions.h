#pragma once
#include "cloud/CloudFunctions.h"

#include <QPointer>
#include <memory>

class LocalAuth;
class LocalStore;

// The callable functions of the local cloud, run for the signed-in user of `auth`. Each
// administrator function needs a caller whose users/<uid>.roles.admin is true (the claim
// roles.admin of the caller's token), else "permission-denied":
// - adminGetUserAdminRole {"uid"} -> {"isAdmin": bool}
// - adminSetUserAdminRole {"uid", "value": bool} -> {"uid", "isAdmin"}: sets
//   users/<uid>.roles.admin. The one call a non-administrator may make is granting the role
//   to themself when their verified e-mail address is the setting admin_email.
// - adminDeleteUser {"uid"} -> {"uid"}: deletes the login, users/<uid> with everything below
//   it, and the files under user_avatars/<uid>/ and users/<uid>/; never the caller's own
//   account ("failed-precondition").
// An unknown user gives "not-found", as does an unknown function name; missing arguments give
// "invalid-argument". A call runs one event-loop turn after it is made.
//
// post() answers as a deployment's HTTPS endpoints do: "<name>Http" takes the arguments as its
// body and answers the result itself; any other endpoint takes {"data": arguments} and answers
// {"result": ...}. A token other than the signed-in user's current one gets 401; refusals
// get their HTTP status with {"error": {"status", "message"}}.
class LocalFunctions : public CloudFunctions {
public:
    LocalFunctions(std::shared_ptr<LocalStore> store, LocalAuth* auth);
    QCoro::Task<FunctionResponse> post(QString endpoint, QByteArray body, QString idToken) override;

private:
    // Runs the function `name` for the signed-in user; refusals throw FunctionError.
    QCoro::Task<QJsonValue> call(QString name, QJsonObject arguments);

    std::shared_ptr<LocalStore> m_store;
    QPointer<LocalAuth> m_auth;
};
