#pragma once
#include "DossierInfo.h"
#include "DossierService.h"
#include "cloud/CloudDocuments.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class CloudDocuments;
class CloudFiles;

// The user's copy of the archive in the cloud: one document users/<uid>/dossiers/<id> and
// one file users/<uid>/dossiers/<id>.pdf per dossier. Renames stay local.
class CloudDossierService {
public:
    // The default cloud app's documents and files.
    CloudDossierService();
    CloudDossierService(CloudDocuments* documents, CloudFiles* files);

    static constexpr qint64 kMaxDownloadBytes = 10LL * 1024 * 1024;

    // Stores the PDF, then the document (merged). Errors pass to the caller.
    QCoro::Task<> uploadDossier(QString filePath, DossierInfo info, QString uid);
    // Brings every cloud dossier that the local archive lacks into it. A pull already running
    // for this user is joined instead of starting another. Query errors pass to the caller;
    // a document that cannot be brought in is skipped. Answers the names of the dossiers left
    // in the cloud for being over kMaxDownloadBytes.
    QCoro::Task<QStringList> syncFromCloud(QString uid);
    // Deletes the stored file (failure ignored) and the document; nothing when it is absent.
    QCoro::Task<> deleteFromCloud(QString id, QString uid);
    // The ids of every dossier the user has in the cloud.
    QCoro::Task<QStringList> cloudIds(QString uid);

    static QString _userDossiersCol(const QString& uid);
    static QString storagePathOf(const QString& uid, const QString& id);
    // A dossier id that may stand in a path: no separator, control character, "." or "..".
    static bool isSafeId(const QString& id);
    // The last path component of a cloud file name reduced to a safe ".pdf" name; empty when
    // nothing usable is left.
    static QString safePdfName(const QString& fileName);

    // What one cloud document says of its dossier: the record (without its local file path),
    // its stored file and the wanted file name (empty when none is usable). None when the
    // document names no stored file; throws AppException when its id is unsafe or the stored
    // file is not the dossier's own.
    struct CloudRecord {
        DossierInfo info;
        QString storagePath;
        QString fileName;
    };
    static std::optional<CloudRecord> readRecord(const QString& uid, const DocumentSnapshot& document);

private:
    QCoro::Task<QStringList> pull(QString uid);

    CloudDocuments* m_documents;
    CloudFiles* m_files;
    DossierService m_dossiers;
};
