#pragma once
#include "cloud/HttpsFunctions.h"

#include <QPointer>

class CloudAuth;

// The functions of a Firebase project at their HTTPS endpoints (HttpsFunctions: the settings
// functions_region, functions_project_id, functions_domain or functions_emulator_host). call()
// speaks the callable protocol with the signed-in user's ID token: {"data": arguments} in, the
// answer's "result" out, a new token and one more try on a 401; an error answer
// {"error": {"status": "PERMISSION_DENIED", "message"}} becomes FunctionError
// "permission-denied", no answer at all "unavailable".
class FirebaseFunctions : public HttpsFunctions {
public:
    explicit FirebaseFunctions(CloudAuth* auth);
    QCoro::Task<QJsonValue> call(QString name, QJsonObject arguments) override;

private:
    QPointer<CloudAuth> m_auth;
};
