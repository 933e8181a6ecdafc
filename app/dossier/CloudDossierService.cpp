/*
 * Copies dossiers between the local archive and a user's cloud space, where each has a document
 * for its record and a PDF file beside it. uploadDossier writes the file and then the document;
 * syncFromCloud runs pull, which checks documents through readRecord, downloads what the archive
 * lacks and stores file and record in one step on the index. The storage path is computed from
 * user and dossier id, and a document naming another path is not followed, neither for reading nor
 * for deleting. Pulls are shared between service objects through a static table keyed by user.
 */
#include "CloudDossierService.h"

#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "platform/LocalFile.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One pull per user at a time; later callers wait for the running one.
struct Pull : QObject {
    Q_OBJECT
public:
    // Set before done() is emitted, so a caller who comes after the signal knows not to wait for
    // it.
    bool finished = false;
    // Kept here so that every caller who joined the pull gets the same exception.
    std::exception_ptr error;
    QStringList tooLarge;
signals:
    void done();
};

// The table is static because callers may hold different service objects. It has no lock, so it
// must be used from one thread.
QHash<QString, std::shared_ptr<Pull>>& runningPulls()
{
    static QHash<QString, std::shared_ptr<Pull>> pulls;
    return pulls;
}

// Anything but an array gives an empty list, and items that are not strings are dropped.
QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        if (item.isString())
            list.append(item.toString());
    return list;
}

// A value of another type counts as missing: a number under "name" yields the fallback.
QString optionalText(const QJsonObject& data, const QString& key, const QString& fallback)
{
    const QJsonValue value = data.value(key);
    return value.isString() ? value.toString() : fallback;
}

} // namespace

CloudDossierService::CloudDossierService()
    : CloudDossierService(&CloudApp::documents(), &CloudApp::files())
{
}

CloudDossierService::CloudDossierService(CloudDocuments* documents, CloudFiles* files)
    : m_documents(documents), m_files(files)
{
}

QString CloudDossierService::_userDossiersCol(const QString& uid)
{
    return u"users/"_s + uid + u"/dossiers"_s;
}

QString CloudDossierService::storagePathOf(const QString& uid, const QString& id)
{
    return _userDossiersCol(uid) + u'/' + id + u".pdf"_s;
}

bool CloudDossierService::isSafeId(const QString& id)
{
    return !id.isEmpty() && DossierService::nameProblem(id).isEmpty();
}

// Keeps what follows the last slash or backslash, drops control characters, replaces characters
// that Windows forbids in names and strips leading dots. For example, "dir/..a?b" becomes "..a_b",
// then "a_b", then "a_b.pdf". An input such as "dir/" or "..." gives an empty name, which callers
// must handle.
QString CloudDossierService::safePdfName(const QString& fileName)
{
    QString name = fileName.section(QRegularExpression(u"[/\\\\]"_s), -1);
    QString clean;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.isNull())
            continue;
        clean += QStringView(u"<>:\"|?*").contains(c) ? u'_' : c;
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    if (clean.isEmpty())
        return {};
    if (!clean.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        clean += u".pdf"_s;
    return clean;
}

QCoro::Task<> CloudDossierService::uploadDossier(QString filePath, DossierInfo info, QString uid)
{
    // The id becomes part of both the storage path and the document path, so it is checked before
    // anything is read or sent.
    if (!isSafeId(info.id))
        throw AppException(u"Identifiant de dossier invalide: "_s + info.id);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(u"Impossible de lire le dossier "_s + filePath);
    const QByteArray bytes = file.readAll();
    file.close();
    const QString storagePath = storagePathOf(uid, info.id);
    const CloudFiles::Progress noProgress;
    // The file goes first: if this upload throws, no document is written that names a file which
    // never arrived.
    co_await m_files->uploadData(storagePath, bytes, noProgress);
    // The local file path is left out because it means nothing on another machine; only the bare
    // file name travels. storagePath must equal storagePathOf, or readRecord will refuse the
    // document later.
    const QJsonObject fields{
        {u"id"_s, info.id},
        {u"name"_s, info.name},
        {u"category"_s, info.category},
        {u"productionDate"_s, DossierInfo::isoDate(info.productionDate)},
        {u"storagePath"_s, storagePath},
        {u"size"_s, qint64(bytes.size())},
        {u"departAirportCodes"_s, QJsonArray::fromStringList(info.departAirportCodes)},
        {u"arriveeAirportCodes"_s, QJsonArray::fromStringList(info.arriveeAirportCodes)},
        {u"enRouteAirportCodes"_s, QJsonArray::fromStringList(info.enRouteAirportCodes)},
        {u"selectedOptions"_s, QJsonArray::fromStringList(info.selectedOptions)},
        {u"fileName"_s, QFileInfo(filePath).fileName()},
    };
    // uploadedAt: the store's time of the write.
    const QStringList serverTimes{u"uploadedAt"_s};
    co_await m_documents->set(_userDossiersCol(uid) + u'/' + info.id, fields, true, serverTimes);
}

QCoro::Task<QStringList> CloudDossierService::syncFromCloud(QString uid)
{
    // The first caller for a user creates the entry and starts the pull; later ones find it and
    // share its outcome.
    std::shared_ptr<Pull> pull = runningPulls().value(uid);
    if (!pull) {
        pull = std::make_shared<Pull>();
        runningPulls().insert(uid, pull);
        // The lambda captures nothing and takes its data as parameters, since those live in the
        // coroutine's frame while captures would die with the temporary lambda. The service is
        // copied too, so the pull does not depend on the caller's object.
        [](CloudDossierService self, QString uid, std::shared_ptr<Pull> pull) -> QCoro::Task<> {
            try {
                pull->tooLarge = co_await self.pull(uid);
            } catch (...) {
                pull->error = std::current_exception();
            }
            pull->finished = true;
            // The entry goes before done() is emitted, so a caller woken by the signal who syncs
            // again starts a new pull instead of finding this finished one.
            if (runningPulls().value(uid) == pull)
                runningPulls().remove(uid);
            emit pull->done();
        }(*this, uid, pull);
    }
    // The pull may have ended already without suspending; done() would then be in the past and
    // waiting for it would never end.
    if (!pull->finished)
        co_await qCoro(pull.get(), &Pull::done);
    if (pull->error)
        std::rethrow_exception(pull->error);
    co_return pull->tooLarge;
}

std::optional<CloudDossierService::CloudRecord> CloudDossierService::readRecord(const QString& uid,
                                                                              const DocumentSnapshot& document)
{
    const QJsonObject& data = document.data;
    // The "id" field wins over the document's own id, which serves only when the field is missing
    // or not text. pull works out the id the same way.
    const QString id = optionalText(data, u"id"_s, document.id);
    if (!isSafeId(id))
        throw AppException(u"unsafe dossier id"_s);
    const QJsonValue storage = data.value(u"storagePath"_s);
    if (!storage.isString())
        return std::nullopt;
    // For user "u" and id "d" only "users/u/dossiers/d.pdf" passes, so a document cannot point the
    // download at another file.
    if (storage.toString() != storagePathOf(uid, id))
        throw AppException(u"storagePath is not the dossier's own"_s);

    CloudRecord record;
    record.storagePath = storage.toString();
    DossierInfo& info = record.info;
    info.id = id;
    info.productionDate = DossierInfo::parseIsoDate(optionalText(data, u"productionDate"_s, {}));
    // A missing or unreadable date does not reject the dossier; it takes the current time.
    if (!info.productionDate.isValid())
        info.productionDate = QDateTime::currentDateTime();
    info.name = optionalText(data, u"name"_s, u"Dossier"_s);
    info.category = optionalText(data, u"category"_s, {});
    info.departAirportCodes = texts(data.value(u"departAirportCodes"_s));
    info.arriveeAirportCodes = texts(data.value(u"arriveeAirportCodes"_s));
    info.enRouteAirportCodes = texts(data.value(u"enRouteAirportCodes"_s));
    info.selectedOptions = texts(data.value(u"selectedOptions"_s));
    record.fileName = safePdfName(optionalText(data, u"fileName"_s, id + u".pdf"_s));
    return record;
}

QCoro::Task<QStringList> CloudDossierService::pull(QString uid)
{
    QStringList tooLarge;
    CollectionQuery query;
    query.orderBy = u"productionDate"_s;
    query.descending = true;
    // This query and the local listing stand outside the try below, so their errors end the whole
    // pull and reach the callers of syncFromCloud.
    const QList<DocumentSnapshot> documents = co_await m_documents->query(_userDossiersCol(uid), query);
    QList<DossierInfo> local = co_await m_dossiers.listDossiers();
    // Holds the ids already in the archive and grows with each dossier brought in, so a second
    // document with the same id is skipped.
    QSet<QString> known;
    for (const DossierInfo& info : local)
        known.insert(info.id);

    for (const DocumentSnapshot& document : documents) {
        const QJsonObject& data = document.data;
        const QString id = optionalText(data, u"id"_s, document.id);
        if (known.contains(id))
            continue;
        try {
            const std::optional<CloudRecord> record = readRecord(uid, document);
            if (!record)
                continue;
            // A PDF listed again from its file alone is this dossier: it takes the cloud's record
            // (airports, options) and no second copy comes.
            const auto rebuilt = std::find_if(local.begin(), local.end(), [&](const DossierInfo& info) {
                return DossierService::isRebuilt(info) && QFileInfo(info.filePath).fileName() == record->fileName;
            });
            if (rebuilt != local.end()) {
                DossierInfo info = record->info;
                info.filePath = rebuilt->filePath;
                // Removed from the list so that one rebuilt PDF cannot be matched to two cloud
                // records. The iterator is invalid from here on, which is why its path was copied
                // first.
                local.erase(rebuilt);
                co_await m_dossiers.saveDossierInfo(info);
                known.insert(id);
                qCInfo(lcDossier).noquote() << u"[Dossiers] listed-again PDF matched to its cloud record: "_s + id;
                continue;
            }
            // Over the limit by its stated size, or by what came.
            if (data.value(u"size"_s).toDouble() > double(kMaxDownloadBytes)) {
                tooLarge.append(record->info.name);
                throw AppException(u"file larger than 10 MiB"_s);
            }
            const QByteArray bytes = co_await m_files->read(record->storagePath);
            // An empty file is passed over without a log line and without joining the tooLarge
            // names.
            if (bytes.isEmpty())
                continue;
            if (bytes.size() > kMaxDownloadBytes) {
                tooLarge.append(record->info.name);
                throw AppException(u"file larger than 10 MiB"_s);
            }
            if (!bytes.startsWith("%PDF-"))
                throw AppException(u"not a PDF"_s);

            DossierInfo info = record->info;
            const QString wanted = record->fileName;

            // The file and its record are written together, in the archive's queue, under a
            // name that no other record holds.
            const std::function<bool(DossierService::Index&)> store = [info, wanted, bytes](DossierService::Index& index) mutable {
                const QDir folder(DossierService::dossiersFolder());
                QSet<QString> taken;
                // Paths held by other dossiers are taken; this dossier's own earlier path stays
                // usable.
                for (const DossierInfo& other : index.records)
                    if (other.id != info.id)
                        taken.insert(QFileInfo(other.filePath).absoluteFilePath());
                // Links and folders are refused, since a write through a link would land on its
                // target.
                const auto usable = [&](const QString& name) {
                    const QString path = folder.absoluteFilePath(name);
                    return !name.isEmpty() && !taken.contains(path) && !QFileInfo(path).isSymLink()
                        && !QFileInfo(path).isDir();
                };
                // The names are tried in order: the wanted one, then "<id>.pdf", then
                // "<id>-1.pdf", "<id>-2.pdf" and so on. An empty wanted name fails usable() and
                // goes straight to the id.
                QString name = wanted;
                if (!usable(name))
                    name = safePdfName(info.id + u".pdf"_s);
                for (int n = 1; !usable(name); ++n)
                    name = safePdfName(info.id + u"-"_s + QString::number(n) + u".pdf"_s);
                info.filePath = QDir::toNativeSeparators(folder.absoluteFilePath(name));
                // tryWrite answers an empty text on success. Writing comes before the record
                // changes, so a failed write leaves index.records untouched.
                if (!LocalFile::tryWrite(info.filePath, bytes).isEmpty())
                    throw AppException(u"cannot write "_s + info.filePath);
                // Any older record with this id goes first, so the id stands in the index once.
                index.records.removeIf([&](const DossierInfo& other) { return other.id == info.id; });
                index.records.append(info);
                return true;
            };
            co_await DossierService::withIndex(store);
            known.insert(id);
        } catch (const std::exception& e) {
            // One bad document costs only itself: the loop goes on with the next.
            qCInfo(lcDossier).noquote() << u"[Dossiers] cloud dossier skipped: "_s + id + u": "_s
                    + QString::fromUtf8(e.what());
        }
    }
    co_return tooLarge;
}

QCoro::Task<> CloudDossierService::deleteFromCloud(QString id, QString uid)
{
    if (!isSafeId(id))
        throw AppException(u"Identifiant de dossier invalide: "_s + id);
    const QString path = _userDossiersCol(uid) + u'/' + id;
    const DocumentSnapshot document = co_await m_documents->get(path);
    if (!document.exists)
        co_return;
    const QJsonValue storage = document.data.value(u"storagePath"_s);
    if (storage.isString()) {
        // A file under a foreign path is left alone, but the document below is still removed.
        if (isSafeId(id) && storage.toString() == storagePathOf(uid, id)) {
            try {
                co_await m_files->remove(storage.toString());
            } catch (const std::exception& e) {
                qCInfo(lcDossier).noquote() << u"[Dossiers] stored file not deleted: "_s + QString::fromUtf8(e.what());
            }
        } else {
            qCWarning(lcDossier).noquote() << u"[Dossiers] storagePath of "_s + id + u" is not its own; file left"_s;
        }
    }
    // The document goes last and also when the file could not be deleted, so the dossier no longer
    // appears in later pulls.
    co_await m_documents->remove(path);
}

QCoro::Task<QStringList> CloudDossierService::cloudIds(QString uid)
{
    const CollectionQuery all;
    const QList<DocumentSnapshot> documents = co_await m_documents->query(_userDossiersCol(uid), all);
    QStringList ids;
    // These are the documents' own ids, not their "id" fields.
    for (const DocumentSnapshot& document : documents)
        ids.append(document.id);
    co_return ids;
}

#include "CloudDossierService.moc"
