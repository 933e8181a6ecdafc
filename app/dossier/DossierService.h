#pragma once
#include "DossierInfo.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <functional>

// The local archive: dossiers.json beside the PDFs in <documents>/dossiers. Stateless; every
// operation reads the index anew. All operations of the process run one after the other on
// one worker thread, so two overlapping ones never lose a change, and every write goes
// through a save file.
class DossierService {
public:
    // Newest first; records whose PDF is gone leave the index, and a PDF of the folder that no
    // record names gets a record made from its file name and date.
    QCoro::Task<QList<DossierInfo>> listDossiers();
    // Inserts or replaces by id (the record goes to the end of the file); a record made for
    // the same file by a listing gives way to it.
    QCoro::Task<> saveDossierInfo(DossierInfo info);
    QCoro::Task<> deleteDossier(DossierInfo info);
    // Throws AppException for a missing file, a refused name, a name in use, an unknown id.
    QCoro::Task<> renameDossier(DossierInfo info, QString newName);
    QCoro::Task<> deleteAllDossiers();

    // The dossiers folder and the index path (the folder is created).
    static QString dossiersFolder();
    static QString indexPath();

    // Why a new dossier name is refused, or empty when it may be used.
    static QString nameProblem(const QString& name);
    // A regular PDF file right inside the dossiers folder: the only files the archive opens,
    // renames or deletes, whatever path a record names.
    static bool isArchivedPdf(const QString& path);
    // A record rebuilt from a PDF that no record named (its name and date only).
    static bool isRebuilt(const DossierInfo& info);

    // The index as stored: the records that could be read, and the elements that could not
    // (kept as they are in every later write).
    struct Index {
        QList<DossierInfo> records;
        QJsonArray unreadable;
    };
    // Why the index was found damaged and put aside since the last call, or empty; the
    // archive screen tells the user.
    static QString takeDamageNotice();

    // Runs `work` on the archive's worker thread after every operation queued before it.
    // `work` gets the index as read and may change it; it answers whether to write it back.
    static QCoro::Task<> withIndex(std::function<bool(Index&)> work);

    // For tests: a rename stops right after moving its file, as a crash there would.
    static bool failAfterRenameMove;

    // Internal steps, on the worker thread (also used by the cloud copy).
    static Index _readDossiers();
    static void _writeDossiers(const Index& index);
};
