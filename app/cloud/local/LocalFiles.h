#pragma once
#include "cloud/CloudFiles.h"

#include <QPointer>
#include <memory>

class LocalAuth;
class LocalStore;

// The file storage of the local cloud: each file under <folder>/files/ (one safe file name per
// path segment), written through QSaveFile, with a download token kept in the database (made on
// the first upload, kept when the file is replaced). Access follows LocalRules; readUrl only
// needs the token, like the cloud's download addresses. Failures of the store itself give
// "unavailable" (busy) or "unknown". Every operation runs one event-loop turn after its call.
class LocalFiles : public CloudFiles {
public:
    LocalFiles(std::shared_ptr<LocalStore> store, LocalAuth* auth);

    // Progress is reported after every chunk that leaves bytes to go, and once at the end.
    QCoro::Task<qint64> upload(QString path, QString localFile, Progress progress) override;
    QCoro::Task<qint64> uploadData(QString path, QByteArray data, Progress progress) override;
    // file://<stored file>?token=<download token>
    QCoro::Task<QUrl> downloadUrl(QString path) override;
    QCoro::Task<QByteArray> read(QString path) override;
    QCoro::Task<> remove(QString path) override;
    QCoro::Task<QByteArray> readUrl(QUrl url) override;

    static constexpr qint64 kChunkSize = 64 * 1024;

private:
    std::shared_ptr<LocalStore> m_store;
    QPointer<LocalAuth> m_auth;
};
