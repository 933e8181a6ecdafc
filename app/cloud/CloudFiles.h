#pragma once
#include "CloudError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

// A failure of the file store: a code ("object-not-found", "unauthorized", "unavailable",
// "invalid-argument") and a message.
class FileError : public CloudError {
public:
    using CloudError::CloudError;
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
