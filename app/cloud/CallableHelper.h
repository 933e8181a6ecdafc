#pragma once
#include "core/AppException.h"
#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <exception>

// A state that does not allow the call: its text reads "Bad state: " followed by the message.
class StateError : public std::exception {
public:
    explicit StateError(QString message) : m_message(std::move(message)), m_what(text().toUtf8()) {}
    const QString& message() const { return m_message; }
    QString text() const { return QStringLiteral("Bad state: ") + m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Calls a named function of the cloud for the signed-in user, with the user's ID token as
// bearer credential, and returns its decoded answer. adminDeleteUser, adminSetUserAdminRole
// and adminGetUserAdminRole are called at their direct endpoints (the name followed by
// "Http", the arguments as the body); any other name by the callable protocol ({"data": ...}).
// Failures: StateError (no user, no token), FunctionHttpError for an answer outside 2xx, and
// the network's or the JSON decoder's own errors.
// An answer outside 2xx. Its text reads "Exception: HTTP <status>: <body>"; `code` is the
// answer's error status in the cloud's spelling ("permission-denied"), or the one the HTTP
// status stands for.
class FunctionHttpError : public AppException {
public:
    FunctionHttpError(int status, const QByteArray& body);
    int status() const { return m_status; }
    const QString& code() const { return m_code; }

private:
    int m_status;
    QString m_code;
};

namespace CallableHelper {

QCoro::Task<QJsonValue> callFunction(QString name, QJsonObject data);
QCoro::Task<QJsonValue> callAdminSetUserAdminRole(QString uid, bool value);

} // namespace CallableHelper
