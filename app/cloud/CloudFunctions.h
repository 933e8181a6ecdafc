#pragma once
#include "CloudError.h"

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

class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;
    virtual QCoro::Task<QJsonValue> call(QString name, QJsonObject arguments) = 0;
};
