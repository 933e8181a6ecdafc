#pragma once
#include "CloudError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The cloud's callable functions: a name and a JSON map in, a JSON value out. Failures throw
// DocumentError-like FunctionError with a code.
class FunctionError : public CloudError {
public:
    using CloudError::CloudError;
};

// The answer of an HTTPS function: its status and body.
struct FunctionResponse {
    int status = 0;
    QByteArray body;
};

class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;
    virtual QCoro::Task<QJsonValue> call(QString name, QJsonObject arguments) = 0;
    // POSTs the JSON `body` to the HTTPS function `endpoint` with the ID token as bearer
    // credential. Any status is an answer; a failure to get one throws.
    virtual QCoro::Task<FunctionResponse> post(QString endpoint, QByteArray body, QString idToken) = 0;
};
