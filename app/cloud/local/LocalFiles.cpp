/*
 * Stores file contents on disk and, for each file, a database record with its path, download token
 * and byte count. Paths given by a caller pass checkedPath before the disk or the record is
 * touched; readUrl instead works the path out from the address and compares the token. The record
 * decides whether a file exists, so uploads commit it after the contents are in place and removal
 * deletes it before the contents. The bodies run through FileOperation, which is given fromStore
 * for store errors.
 */
#include "LocalFiles.h"

#include "core/Logging.h"
#include "LocalAuth.h"
#include "LocalCrypto.h"
#include "LocalOperation.h"
#include "LocalPaths.h"
#include "LocalRules.h"
#include "LocalStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using FileOperation = LocalOperation<FileError>;

// Only "unavailable" keeps its code, so callers can tell a busy store from other failures.
FileError fromStore(const StoreError& e)
{
    return FileError(e.code() == u"unavailable"_s ? e.code() : u"unknown"_s, e.message());
}

FileError notFound(const QString& path)
{
    return FileError(u"object-not-found"_s, u"Object '"_s + path + u"' does not exist."_s);
}

FileError invalidPath(const QString& path)
{
    return FileError(u"invalid-argument"_s, u"Invalid file path: \""_s + path + u"\""_s);
}

// The segments of `path` when it is safe and `uid` may use it.
QStringList checkedPath(const QString& uid, const QString& path)
{
    const std::optional<QStringList> segments = LocalPaths::segments(path);
    if (!segments)
        throw invalidPath(path);
    for (const QString& segment : *segments) {
        // The length is measured on the name as diskName writes it, not on the segment itself.
        if (LocalPaths::diskName(segment).size() > 255)
            throw invalidPath(path);
    }
    if (!LocalRules::canAccessFile(uid, *segments))
        throw FileError(u"unauthorized"_s, u"User does not have permission to access '"_s + path + u"'."_s);
    return *segments;
}

// Copies the source in chunks, then switches contents and record together at the end. Returns the
// number of bytes copied.
qint64 storeFile(LocalStore& store, const QString& uid, const QString& path, QIODevice& source, qint64 total,
                 const CloudFiles::Progress& progress)
{
    const QString target = store.diskPath(checkedPath(uid, path));
    // A file and a folder cannot share a name on disk. With "a" stored, "a/b" fails in mkpath;
    // with "a/b" stored, "a" is found to be a folder.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || QFileInfo(target).isDir())
        throw FileError(u"invalid-argument"_s, u"The file path \""_s + path + u"\" runs into another stored file"_s);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an
    // exception before that leaves the earlier contents untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw FileError(u"unknown"_s, u"Cannot store \""_s + path + u"\": "_s + out.errorString());
    qint64 done = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(LocalFiles::kChunkSize);
        // The source is not at its end here, so an empty chunk means a failed read; without this
        // check the loop might never finish.
        if (chunk.isEmpty())
            throw FileError(u"unknown"_s, u"Cannot read the data of \""_s + path + u"\": "_s + source.errorString());
        if (out.write(chunk) != chunk.size())
            throw FileError(u"unknown"_s, u"Cannot store \""_s + path + u"\": "_s + out.errorString());
        done += chunk.size();
        // The last chunk is left to the final report below, which comes once the file is stored.
        // For 150000 bytes read in full chunks the reports are 65536, 131072 and then 150000. An
        // empty file gets only the final one, with 0 of 0.
        if (progress && done < total)
            progress(done, total);
    }
    // The transaction starts after the copying, so a long upload does not hold it open. The record
    // is written before out.commit() but committed after it: if the contents cannot be put in
    // place, the record is not committed either.
    LocalStore::Transaction t(store);
    const std::optional<LocalStore::StoredFile> old = store.file(path);
    // A replaced file keeps its token, so download addresses handed out earlier go on working.
    store.putFile({path, old ? old->token : LocalCrypto::randomToken(), done});
    if (!out.commit())
        throw FileError(u"unknown"_s, u"Cannot store \""_s + path + u"\": "_s + out.errorString());
    t.commit();
    if (progress)
        progress(done, done);
    return done;
}

} // namespace

LocalFiles::LocalFiles(std::shared_ptr<LocalStore> store, LocalAuth* auth) : m_store(std::move(store)), m_auth(auth) {}

QCoro::Task<qint64> LocalFiles::upload(QString path, QString localFile, Progress progress)
{
    return FileOperation(m_store, m_auth, fromStore).run([path, localFile, progress](FileOperation op) {
        QFile source(localFile);
        // The local file is opened when the operation runs, not at the call, so it must still be
        // there then.
        if (!source.open(QIODevice::ReadOnly))
            throw FileError(u"invalid-argument"_s, u"Cannot read "_s + localFile + u": "_s + source.errorString());
        return storeFile(op.store(), op.uid(), path, source, source.size(), progress);
    });
}

QCoro::Task<qint64> LocalFiles::uploadData(QString path, QByteArray data, Progress progress)
{
    return FileOperation(m_store, m_auth, fromStore).run([path, data, progress](FileOperation op) {
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        return storeFile(op.store(), op.uid(), path, source, data.size(), progress);
    });
}

QCoro::Task<QUrl> LocalFiles::downloadUrl(QString path)
{
    return FileOperation(m_store, m_auth, fromStore).run([path](FileOperation op) {
        const QStringList segments = checkedPath(op.uid(), path);
        // Only the record is looked up. Missing contents show up later, when the address is read.
        const std::optional<LocalStore::StoredFile> file = op.store().file(path);
        if (!file)
            throw notFound(path);
        QUrl url = QUrl::fromLocalFile(op.store().diskPath(segments));
        QUrlQuery query;
        query.addQueryItem(u"token"_s, file->token);
        url.setQuery(query);
        return url;
    });
}

QCoro::Task<QByteArray> LocalFiles::read(QString path)
{
    return FileOperation(m_store, m_auth, fromStore).run([path](FileOperation op) {
        const QStringList segments = checkedPath(op.uid(), path);
        const std::optional<LocalStore::StoredFile> file = op.store().file(path);
        QFile disk(op.store().diskPath(segments));
        // Both the record and the disk file are needed; if either is missing, the caller gets the
        // same "object-not-found".
        if (!file || !disk.open(QIODevice::ReadOnly))
            throw notFound(path);
        return disk.readAll();
    });
}

QCoro::Task<> LocalFiles::remove(QString path)
{
    return FileOperation(m_store, m_auth, fromStore).run([path](FileOperation op) {
        const QStringList segments = checkedPath(op.uid(), path);
        LocalStore::Transaction t(op.store());
        if (!op.store().removeFile(path))
            throw notFound(path);
        t.commit();
        // The contents go only after the record's removal is committed. If the commit fails, the
        // file is still whole; if this step fails, the leftover has no record and the other
        // methods report it as not found.
        op.store().removeDiskFile(segments);
    });
}

QCoro::Task<QByteArray> LocalFiles::readUrl(QUrl url)
{
    // A download address needs no signed-in user.
    return FileOperation(m_store, nullptr, fromStore).run([url](FileOperation op) {
        LocalStore& store = op.store();
        const FileError foreign(u"invalid-argument"_s, u"Not a download address of this cloud"_s);
        if (!url.isLocalFile())
            throw foreign;
        // cleanPath resolves ".." parts before the prefix is compared. The slash at the end of
        // base keeps a sibling such as "files2" from matching "files".
        const QString local = QDir::cleanPath(url.toLocalFile());
        const QString base = QDir::cleanPath(store.filesFolder()) + u"/"_s;
        if (!local.startsWith(base))
            throw foreign;
        QStringList segments;
        for (const QString& name : local.mid(base.size()).split(u'/'))
            segments.append(LocalPaths::segmentOfDiskName(name));
        const QString path = segments.join(u'/');
        const std::optional<QStringList> checked = LocalPaths::segments(path);
        // The path is rebuilt from the disk names and turned back into a disk path, which must
        // equal the one in the address. An address that spells the same file differently is
        // therefore refused.
        if (!checked || *checked != segments || store.diskPath(segments) != local)
            throw foreign;
        const std::optional<LocalStore::StoredFile> file = store.file(path);
        if (!file)
            throw notFound(path);
        // The query value is fully decoded first, so percent-encoding in the address does not
        // spoil the comparison.
        if (!LocalCrypto::sameSecret(QUrlQuery(url).queryItemValue(u"token"_s, QUrl::FullyDecoded), file->token))
            throw FileError(u"unauthorized"_s, u"The download address does not grant access to '"_s + path + u"'."_s);
        QFile disk(local);
        if (!disk.open(QIODevice::ReadOnly))
            throw notFound(path);
        return disk.readAll();
    });
}
