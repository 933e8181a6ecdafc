#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// A refusal or failure of a cloud service: a code and a message (may be empty). Each service
// throws a class of its own (AuthError, DocumentError, FileError, FunctionError), so that a
// catch names the service whose errors it expects.
class CloudError : public std::exception {
public:
    CloudError(QString code, QString message)
        : m_code(std::move(code)), m_message(std::move(message)), m_what(("[" + m_code + "] " + m_message).toUtf8()) {}
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};
