#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

// A failure of the file store: a code ("object-not-found", "unauthorized", "unavailable",
// "invalid-argument") and a message.
class FileError : public std::exception {
public:
    FileError(QString code, QString message)
        : m_code(std::move(code)), m_message(std::move(message)), m_what(("[" + m_code + "] " + m_message).toUtf8()) {}
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

// The cloud's file storage. Paths are like "user_avatars/<uid>/avatar.jpg".
class CloudFiles {
public:
    virtual ~CloudFiles() = default;

    using Progress = std::function<void(qint64 transferred, qint64 total)>;
    // Stores the local file's bytes unchanged; returns the bytes transferred.
    virtual QCoro::Task<qint64> upload(QString path, QString localFile, Progress progress) = 0;
    virtual QCoro::Task<qint64> uploadData(QString path, QByteArray data, Progress progress) = 0;
    // An address the file can be read from (it may carry an access token).
    virtual QCoro::Task<QUrl> downloadUrl(QString path) = 0;
    virtual QCoro::Task<QByteArray> read(QString path) = 0;
    virtual QCoro::Task<> remove(QString path) = 0;
    // Reads a download address given out by downloadUrl ("object-not-found" when the file is gone).
    virtual QCoro::Task<QByteArray> readUrl(QUrl url) = 0;
};
