/*
 * Keeps an archive of dossier PDFs in one folder, with a JSON index of their records beside them.
 * Listing, saving, renaming and deleting each pass a closure to withIndex(), which has it run on a
 * single worker thread: the index is read from disk, a rename left half done is completed, the
 * closure does its work and, if it answers true, the index is written back. Exceptions return from
 * the worker as pointers and are thrown again in the awaiting coroutine. The index is not kept in
 * memory between operations.
 */
#include "DossierService.h"

#include "core/AppException.h"
#include "core/ErrorLog.h"
#include "core/Logging.h"
#include "platform/AppDirectories.h"
#include "platform/LocalFile.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One thread: the archive's operations run in the order they were asked for.
QThreadPool& archiveQueue()
{
    // With one worker the closures need no lock around the index. The pool is never deleted, so no
    // destructor waits at exit for a job still running.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Keys in the record's own order (QJsonDocument would sort them).
QByteArray orderedJson(const DossierInfo& info)
{
    // This list decides what is written: a field added to DossierInfo but not here is lost at the
    // next write.
    static const char* const kKeys[] = {"id", "productionDate", "name", "category", "filePath",
                                        "departAirportCodes", "arriveeAirportCodes", "enRouteAirportCodes",
                                        "selectedOptions"};
    const QJsonObject object = info.toJson();
    QByteArray out = "{";
    for (const char* key : kKeys) {
        if (out.size() > 1)
            out += ',';
        // A JSON document holds an array or an object, so a single value is wrapped in an array
        // and the brackets are cut off: ["Vol 1"] has 9 characters, and mid(1, 7) leaves "Vol 1"
        // with its quotes.
        QByteArray value = QJsonDocument(QJsonArray{object.value(QLatin1String(key))}).toJson(QJsonDocument::Compact);
        out += '"' + QByteArray(key) + "\":" + value.mid(1, value.size() - 2);
    }
    return out + '}';
}

// Guards damageNotice, which the worker sets and takeDamageNotice() empties from its caller's
// thread.
QMutex damageMutex;
QString damageNotice;

// An index that cannot be decoded is put aside under a name of its own, never overwritten.
void keepAside(const QString& path, const QString& reason)
{
    const QString aside = path + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmsszzz"_s);
    const bool moved = QFile::rename(path, aside);
    const QString text = u"Error reading dossiers.json: "_s + reason;
    qCWarning(lcDossier).noquote() << text;
    ErrorLog::_logError(text + (moved ? u" (kept as "_s + aside + u")"_s : u" (could not be kept aside)"_s),
                        std::nullopt, u"DossierService"_s);
    // Going on with the file still in place would yield an empty index, and the next write would
    // overwrite the damaged one; the throw stops the operation.
    if (!moved)
        throw AppException(u"L'index des dossiers est illisible et n'a pas pu être mis de côté."_s);
    const QMutexLocker lock(&damageMutex);
    damageNotice = u"L'index des dossiers était endommagé : il a été mis de côté sous le nom "_s
                   + QFileInfo(aside).fileName() + u", et les dossiers présents dans le dossier ont été listés à nouveau."_s;
}

const QString kRebuiltPrefix = u"local-"_s;

// A record for a PDF of the folder that no record names, from its file name and date.
DossierInfo rebuiltRecord(const QFileInfo& file)
{
    DossierInfo info;
    // The id depends on the file name alone: Paris.pdf gives local-Paris at each listing. The
    // prefix is what isRebuilt() recognises, so ids made elsewhere must not begin with it.
    info.id = kRebuiltPrefix + file.completeBaseName();
    info.productionDate = file.lastModified();
    info.name = file.completeBaseName();
    info.category = u"NATIONAL"_s;
    info.filePath = QDir::toNativeSeparators(file.absoluteFilePath());
    return info;
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString joinSlash(const QString& a, const QString& b)
{
    return a.endsWith(u'/') ? a + b : a + u'/' + b;
}

void logAndThrow(const QString& prefix, const std::exception_ptr& error)
{
    qCWarning(lcDossier).noquote() << prefix + errorText(error);
    std::rethrow_exception(error);
}

} // namespace

QString DossierService::dossiersFolder()
{
    const QString folder = joinSlash(AppDirectories::documents(), u"dossiers"_s);
    QDir().mkpath(folder);
    return folder;
}

QString DossierService::indexPath()
{
    return joinSlash(dossiersFolder(), u"dossiers.json"_s);
}

// When set, renameDossier() stops after moving the file and leaves its note behind, as a crash at
// that point would.
bool DossierService::failAfterRenameMove = false;

QString DossierService::takeDamageNotice()
{
    const QMutexLocker lock(&damageMutex);
    return std::exchange(damageNotice, QString());
}

QString DossierService::nameProblem(const QString& name)
{
    if (name.isEmpty())
        return u"Le nom ne peut pas être vide."_s;
    if (name == u"."_s || name == u".."_s)
        return u"Ce nom n'est pas permis."_s;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            return u"Le nom ne peut pas contenir de séparateur de chemin."_s;
        if (c.category() == QChar::Other_Control || c.isNull())
            return u"Le nom ne peut pas contenir de caractère de contrôle."_s;
    }
    return {};
}

DossierService::Index DossierService::_readDossiers()
{
    Index index;
    const QString path = indexPath();
    QFile file(path);
    if (!file.exists())
        return index;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable now is not undecodable: leave it where it is and refuse to go on.
        const QString text = u"Error reading dossiers.json: "_s + file.errorString();
        qCWarning(lcDossier).noquote() << text;
        throw AppException(text);
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.trimmed().isEmpty())
        return index;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        keepAside(path, error.error != QJsonParseError::NoError ? error.errorString() : u"not a JSON array"_s);
        return index;
    }
    for (const QJsonValue& element : document.array()) {
        // The try is inside the loop, so a bad record costs only itself. Of three elements with
        // the second unreadable, two become records and one is kept as raw JSON, which
        // _writeDossiers() puts back after them.
        try {
            if (!element.isObject())
                throw AppException(u"not an object"_s);
            index.records.append(DossierInfo::fromJson(element.toObject()));
        } catch (const AppException& e) {
            qCWarning(lcDossier).noquote() << u"Error reading dossiers.json: skipped a record: "_s + e.message();
            index.unreadable.append(element);
        }
    }
    return index;
}

void DossierService::_writeDossiers(const Index& index)
{
    QByteArray out = "[";
    for (const DossierInfo& info : index.records) {
        if (out.size() > 1)
            out += ',';
        out += orderedJson(info);
    }
    for (const QJsonValue& element : index.unreadable) {
        if (out.size() > 1)
            out += ',';
        const QByteArray value = QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact);
        out += value.mid(1, value.size() - 2);
    }
    out += ']';
    if (const QString error = LocalFile::tryWrite(indexPath(), out); !error.isEmpty())
        throw AppException(u"Impossible d'écrire l'index des dossiers: "_s + error);
}

namespace {

// A rename notes what it does here before it moves the file, and drops the note once the index
// names the new file; a note left over says the index may still name the old one.
QString renameNotePath()
{
    return DossierService::indexPath() + u".rename"_s;
}

void writeRenameNote(const DossierInfo& info, const QString& to, const QString& name)
{
    const QByteArray note = QJsonDocument(QJsonObject{{u"id"_s, info.id}, {u"from"_s, info.filePath},
                                                      {u"to"_s, to}, {u"name"_s, name}})
                                .toJson(QJsonDocument::Compact);
    if (const QString error = LocalFile::tryWrite(renameNotePath(), note); !error.isEmpty())
        throw AppException(u"Impossible de préparer le renommage: "_s + error);
}

// Ends a rename that stopped between moving the file and writing the index: the record takes
// the moved file. Answers whether the index changed.
bool finishInterruptedRename(DossierService::Index& index)
{
    QFile file(renameNotePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject note = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QString from = note.value(u"from"_s).toString();
    const QString to = note.value(u"to"_s).toString();
    bool changed = false;
    // The move counts as done when the new file is in the archive and the old one is gone. If the
    // old file is still there, the move did not happen; if the record already names the new file,
    // just the note was left. Both cases change nothing and drop the note.
    if (!to.isEmpty() && DossierService::isArchivedPdf(to) && !QFileInfo::exists(from))
        for (DossierInfo& info : index.records)
            if (info.id == note.value(u"id"_s).toString() && !sameFile(info.filePath, to)) {
                info = info.copyWith(to, note.value(u"name"_s).toString());
                changed = true;
            }
    // After a change the note stays until the caller has written the index; if that write fails,
    // the next operation tries again.
    if (!changed)
        QFile::remove(renameNotePath());
    return changed;
}

// Not a coroutine: the work is handed to the queue before anything is awaited.
QFuture<std::exception_ptr> queued(std::function<bool(DossierService::Index&)> work)
{
    // Exceptions are handed back as values for withIndex() to throw on the awaiting side. A
    // closure that throws also skips the write that would follow it.
    return QtConcurrent::run(&archiveQueue(), [work] {
        try {
            DossierService::Index index = DossierService::_readDossiers();
            if (finishInterruptedRename(index)) {
                DossierService::_writeDossiers(index);
                QFile::remove(renameNotePath());
            }
            if (work(index))
                DossierService::_writeDossiers(index);
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    });
}
} // namespace

QCoro::Task<> DossierService::withIndex(std::function<bool(Index&)> work)
{
    // A QCoro task runs at once up to its first suspension, so the job is queued by the time the
    // call returns, and jobs run in call order.
    QFuture<std::exception_ptr> done = queued(work);
    const std::exception_ptr error = co_await done;
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<QList<DossierInfo>> DossierService::listDossiers()
{
    QList<DossierInfo> kept;
    // `kept` lives in the coroutine's frame, which waits until the job is done, so the worker can
    // fill it by reference and it is read here only afterwards.
    const std::function<bool(Index&)> work = [&kept](Index& index) {
        for (const DossierInfo& info : index.records)
            if (QFileInfo(info.filePath).isFile())
                kept.append(info);
        // With records for A.pdf and B.pdf and the files B.pdf and C.pdf, A is dropped, C gets a
        // rebuilt record and the index is written. When nothing differs, a listing writes nothing.
        bool changed = kept.size() != index.records.size();
        const QDir folder(dossiersFolder());
        for (const QFileInfo& file : folder.entryInfoList({u"*.pdf"_s, u"*.PDF"_s}, QDir::Files, QDir::Name)) {
            const bool named = std::any_of(kept.begin(), kept.end(), [&](const DossierInfo& info) {
                return sameFile(info.filePath, file.absoluteFilePath());
            });
            if (named || !isArchivedPdf(file.absoluteFilePath()))
                continue;
            const DossierInfo rebuilt = rebuiltRecord(file);
            // Paris.pdf and Paris.PDF would share one id, so the second is passed over to keep ids
            // unique among the rebuilt records.
            if (std::any_of(kept.begin(), kept.end(), [&](const DossierInfo& info) { return info.id == rebuilt.id; }))
                continue;
            qCInfo(lcDossier).noquote() << u"[Dossiers] unlisted PDF listed again: "_s + file.fileName();
            kept.append(rebuilt);
            changed = true;
        }
        if (!changed)
            return false;
        index.records = kept;
        return true;
    };
    co_await withIndex(work);
    // Sorts only the caller's list, after the index was dealt with, so the file keeps its own
    // order. Newest come first, and equal dates stay in index order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const DossierInfo& a, const DossierInfo& b) { return a.productionDate > b.productionDate; });
    co_return kept;
}

// Decides which files may be moved or deleted: an existing file, not a link, ending in pdf in
// upper or lower case and lying directly in the dossiers folder. Folders are compared by canonical
// path, so links on the way to them make no difference; dossiers/old/a.pdf is refused.
bool DossierService::isArchivedPdf(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists() || file.isSymLink() || !file.isFile() || file.suffix().compare(u"pdf"_s, Qt::CaseInsensitive) != 0)
        return false;
    return QFileInfo(file.canonicalPath()).canonicalFilePath() == QFileInfo(dossiersFolder()).canonicalFilePath();
}

bool DossierService::isRebuilt(const DossierInfo& info)
{
    return info.id.startsWith(kRebuiltPrefix);
}

QCoro::Task<> DossierService::saveDossierInfo(DossierInfo info)
{
    const std::function<bool(Index&)> work = [info](Index& index) {
        // Replaces a record with the same id. It also drops a rebuilt record for the same file,
        // which a listing may have made while the PDF had no record yet; otherwise the file would
        // appear twice.
        index.records.removeIf([&](const DossierInfo& other) {
            return other.id == info.id || (isRebuilt(other) && sameFile(other.filePath, info.filePath));
        });
        index.records.append(info);
        return true;
    };
    co_await withIndex(work);
}

QCoro::Task<> DossierService::deleteDossier(DossierInfo info)
{
    try {
        const std::function<bool(Index&)> work = [info](Index& index) {
            // The file goes first: if it cannot be deleted, the throw leaves its record in the
            // index. When the path is missing or outside the archive, only the record goes.
            if (isArchivedPdf(info.filePath) && !QFile::remove(info.filePath))
                throw AppException(u"Impossible de supprimer "_s + info.filePath);
            index.records.removeIf([&](const DossierInfo& other) { return other.id == info.id; });
            return true;
        };
        co_await withIndex(work);
    } catch (...) {
        logAndThrow(u"Error deleting dossier: "_s, std::current_exception());
    }
}

QCoro::Task<> DossierService::renameDossier(DossierInfo info, QString newName)
{
    try {
        const std::function<bool(Index&)> work = [info, newName](Index& index) {
            const QFileInfo old(info.filePath);
            if (!isArchivedPdf(info.filePath))
                throw AppException(u"Le fichier original du dossier n'existe pas."_s);
            if (const QString problem = nameProblem(newName); !problem.isEmpty())
                throw AppException(problem);
            const QString suffix = old.suffix().isEmpty() ? QString() : u"."_s + old.suffix();
            const QString newPath = old.dir().filePath(newName + suffix);
            const auto entry = std::find_if(index.records.begin(), index.records.end(),
                                            [&](const DossierInfo& other) { return other.id == info.id; });
            // The name gives the same path, so only the record is updated. This must come before
            // the next check, which would take the dossier's own file for another one.
            if (QFileInfo(newPath).absoluteFilePath() == old.absoluteFilePath()) {
                if (entry == index.records.end())
                    throw AppException(u"Dossier non trouvé dans les métadonnées."_s);
                *entry = entry->copyWith(newPath, newName);
                return true;
            }
            if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink())
                throw AppException(u"Un fichier de ce nom existe déjà."_s);
            if (entry == index.records.end())
                throw AppException(u"Dossier non trouvé dans les métadonnées."_s);
            // The order matters from here: note, move, index, note removed. If the program stops
            // in between, the next operation can tell from the note and the files whether the
            // rename has to be completed.
            writeRenameNote(info, newPath, newName);
            if (!QFile::rename(info.filePath, newPath)) {
                QFile::remove(renameNotePath());
                throw AppException(u"Impossible de renommer le fichier du dossier."_s);
            }
            if (failAfterRenameMove)
                throw AppException(u"interrupted"_s);
            *entry = entry->copyWith(newPath, newName);
            try {
                // Written here and not left to queued(), because a failed write must be answered
                // by moving the file back and dropping the note, so that file and index agree
                // again.
                _writeDossiers(index);
            } catch (...) {
                QFile::rename(newPath, info.filePath);
                QFile::remove(renameNotePath());
                throw;
            }
            QFile::remove(renameNotePath());
            // The index is already on disk; true would write it a second time.
            return false;
        };
        co_await withIndex(work);
    } catch (...) {
        logAndThrow(u"Erreur lors du renommage du dossier: "_s, std::current_exception());
    }
}

QCoro::Task<> DossierService::deleteAllDossiers()
{
    try {
        const std::function<bool(Index&)> work = [](Index& index) {
            // A file that cannot be deleted ends the job with the index unwritten. Records of
            // files already deleted then point at nothing, and the next listing drops them.
            for (const DossierInfo& info : index.records)
                if (isArchivedPdf(info.filePath) && !QFile::remove(info.filePath))
                    throw AppException(u"Impossible de supprimer "_s + info.filePath);
            index.records.clear();
            // Without this, elements that could not be read would be written back into the emptied
            // index.
            index.unreadable = {};
            return true;
        };
        co_await withIndex(work);
    } catch (...) {
        logAndThrow(u"Error deleting all dossiers: "_s, std::current_exception());
    }
}
