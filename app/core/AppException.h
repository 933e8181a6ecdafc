#pragma once
#include <QString>
#include <exception>

// The failure of one of the application's own services: a message for the user.
class AppException : public std::exception {
public:
    explicit AppException(QString message) : m_message(std::move(message)), m_what(text().toUtf8()) {}
    const QString& message() const { return m_message; }
    // The text form: "Exception: " followed by the message.
    QString text() const { return QStringLiteral("Exception: ") + m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A file of this device that could not be written; its message names the file, for the log.
class LocalWriteError : public AppException {
public:
    using AppException::AppException;
};

// The text form of any caught error.
QString errorText(const std::exception_ptr& error);
