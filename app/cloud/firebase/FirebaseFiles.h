#pragma once
#include "cloud/CloudFiles.h"
#include "FirebaseCloud.h"
#include "platform/Http.h"

#include <QPointer>

// The files of a Firebase project over the Storage REST API: <storageBase>/v0/b/<bucket>/o,
// each request with "Authorization: Firebase <ID token>" (renewed once on a 401). Download
// addresses are <storageBase>/v0/b/<bucket>/o/<percent-encoded path>?alt=media&token=<t>;
// readUrl reads only such addresses. read() and readUrl() stop at `maxReadBytes` ("unknown"). Refusals:
// "object-not-found" (404), "unauthorized" (401, 403), "invalid-argument" (a bad path, 400),
// "unavailable" (no answer, 5xx, 429), "unknown" (anything else).
class FirebaseFiles : public CloudFiles {
public:
    FirebaseFiles(FirebaseEndpoints endpoints, CloudAuth* auth, qint64 maxReadBytes = kMaxReadBytes);

    // Progress is reported as the bytes leave, and once at the end.
    QCoro::Task<qint64> upload(QString path, QString localFile, Progress progress) override;
    QCoro::Task<qint64> uploadData(QString path, QByteArray data, Progress progress) override;
    QCoro::Task<QUrl> downloadUrl(QString path) override;
    QCoro::Task<QByteArray> read(QString path) override;
    QCoro::Task<> remove(QString path) override;
    QCoro::Task<QByteArray> readUrl(QUrl url) override;

    static constexpr qint64 kMaxReadBytes = 50LL * 1024 * 1024;
    static constexpr qint64 kMaxUploadBytes = 50LL * 1024 * 1024;

    // <storageBase>/v0/b/<bucket>/o
    QUrl objectsUrl() const;
    // <objectsUrl>/<percent-encoded path>
    QUrl objectUrl(const QString& path) const;

private:
    // One exchange with the ID token; once more with a new token on a 401. Any status is
    // returned; no answer at all is "unavailable".
    QCoro::Task<Http::Response> send(QByteArray method, QUrl url, QByteArray body, QByteArray contentType,
                                      Progress progress, qint64 maxBytes);

    FirebaseEndpoints m_endpoints;
    QPointer<CloudAuth> m_auth;
    qint64 m_maxReadBytes;
};
