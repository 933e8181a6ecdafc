#pragma once
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The cloud's callable functions: a name and a JSON map in, a JSON value out. Failures throw
// DocumentError-like FunctionError with a code.
class FunctionError : public std::exception {
public:
    FunctionError(QString code, QString message)
        : m_code(std::move(code)), m_message(std::move(message)), m_what(("[" + m_code + "] " + m_message).toUtf8()) {}
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;
    virtual QCoro::Task<QJsonValue> call(QString name, QJsonObject arguments) = 0;
};
