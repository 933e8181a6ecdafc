#pragma once
#include "CloudError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A refusal of the cloud's functions, with a code in the cloud's spelling ("permission-denied").
class FunctionError : public CloudError {
public:
    using CloudError::CloudError;
};

// The answer of an HTTPS function: its status and body.
struct FunctionResponse {
    int status = 0;
    QByteArray body;
};

// The cloud's functions at their HTTPS endpoints. The program calls them through
// CallableHelper, which holds the token, the protocol and the one map of refusals.
class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;
    // POSTs the JSON `body` to the HTTPS function `endpoint` with the ID token as bearer
    // credential. Any status is an answer; a failure to get one throws.
    virtual QCoro::Task<FunctionResponse> post(QString endpoint, QByteArray body, QString idToken) = 0;
};
