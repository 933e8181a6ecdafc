#include "ExamStorageService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Timeout.h"
#include "platform/AppDirectories.h"
#include "platform/LocalFile.h"
#include "platform/TickSource.h"
#include "training/TrainingMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
#include <QJsonDocument>
#include <atomic>
#include <functional>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void sortNewestFirst(QList<ExamRecord>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const ExamRecord& a, const ExamRecord& b) { return a.date > b.date; });
}

// Of two records with one id: a finished one before an unfinished one, else the newer.
bool preferred(const ExamRecord& candidate, const ExamRecord& kept)
{
    if (candidate.completed != kept.completed)
        return candidate.completed;
    return candidate.date > kept.date;
}

// A newer state of the same unfinished exam over the stored one.
ExamRecord mergeUnfinished(const ExamRecord& stored, const ExamRecord& given)
{
    ExamRecord merged = given;
    merged.date = given.date > stored.date ? given.date : stored.date;
    merged.completed = false;
    merged.remainingSeconds = given.remainingSeconds > 0 ? given.remainingSeconds
                              : stored.remainingSeconds > 0 ? stored.remainingSeconds
                                                            : given.remainingSeconds;
    merged.currentIndex = std::max(given.currentIndex, stored.currentIndex);
    return merged;
}

QJsonArray toArray(const QList<ExamRecord>& list)
{
    QJsonArray out;
    for (const ExamRecord& r : list)
        out.append(r.toJson());
    return out;
}

QList<std::pair<QString, QJsonObject>> documentsOf(const QList<ExamRecord>& records)
{
    QList<std::pair<QString, QJsonObject>> out;
    for (const ExamRecord& r : records)
        out.append({r.id, r.toJson()});
    return out;
}

// Reads cloud documents; one that cannot be read, is out of bounds or whose content names
// another document is skipped.
QList<ExamRecord> readDocuments(TrainingMirror& mirror, const QList<DocumentSnapshot>& docs)
{
    QList<ExamRecord> out;
    for (const DocumentSnapshot& doc : docs) {
        try {
            ExamRecord r = ExamRecord::fromJson(doc.data);
            if (r.id != doc.id)
                throw AppException(u"the record names another document"_s);
            out.append(std::move(r));
        } catch (const AppException& e) {
            qCInfo(lcTraining).noquote() << "The cloud exam" << doc.id << "is skipped:" << e.message();
            // The cloud keeps it; a copy too large for the preferences is not made.
            if (!TrainingMirror::isTooLarge(doc.data))
                mirror.keepAside(doc.data);
        }
    }
    return out;
}

// The running exams' states, each marked with the account it belongs to (the owner of the local
// history when it was saved): held here, written by a worker thread, the newest text first.
class RunningFile {
public:
    struct Entry {
        QString owner;
        ExamRecord record;
    };
    using Encode = std::function<QByteArray(const QJsonArray&)>;

    // The states of `owner`'s exams.
    QList<ExamRecord> list(const QString& owner)
    {
        load(owner);
        QList<ExamRecord> out;
        for (const Entry& e : std::as_const(m_entries))
            if (e.owner == owner)
                out.append(e.record);
        return out;
    }
    // The local history went from `previous` to `owner`: states written before they carried an
    // owner are `previous`'s, and nobody's states go with nobody's history to `owner`.
    void claimed(const QString& previous, const QString& owner, const Encode& encode)
    {
        load(previous);
        if (!previous.isEmpty())
            return;
        bool changed = false;
        for (Entry& e : m_entries) {
            if (e.owner.isEmpty()) {
                e.owner = owner;
                changed = true;
            }
        }
        if (changed)
            save(encode, false);
    }
    // Replaces the states of `owner`'s exams by `mine`; the other accounts' stay.
    void set(const QString& owner, const QList<ExamRecord>& mine, const Encode& encode, bool inBackground)
    {
        load(owner);
        m_entries.removeIf([&](const Entry& e) { return e.owner == owner; });
        for (const ExamRecord& r : mine)
            m_entries.append({owner, r});
        save(encode, inBackground);
    }
    void save(const Encode& encode, bool inBackground)
    {
        QJsonArray array;
        for (const Entry& e : std::as_const(m_entries)) {
            QJsonObject o = e.record.toJson();
            o.insert(u"owner"_s, e.owner);
            array.append(o);
        }
        QByteArray text = encode(array);
        if (!inBackground) {
            // What the worker still holds is older: it is dropped, or lands before this.
            {
                QMutexLocker lock(&m_mutex);
                m_pending.reset();
            }
            wait();
            write(path(), text);
            return;
        }
        QMutexLocker lock(&m_mutex);
        m_pending = std::move(text);
        if (m_busy)
            return;
        m_busy = true;
        m_done = QtConcurrent::run([this, file = path()] { drain(file); });
    }
    void wait()
    {
        QFuture<void> done;
        {
            QMutexLocker lock(&m_mutex);
            done = m_done;
        }
        done.waitForFinished();
    }
    // Forgets what was read: the next use reads the file again.
    void reload()
    {
        wait();
        m_loaded = false;
        m_entries.clear();
    }

private:
    static QString path() { return AppDirectories::applicationSupport() + u"/exam_running.json"_s; }
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    // A file that cannot be read whole is moved aside under a name of its own (never replaced
    // by the next write) and named on the console with the reason; what could be read of it
    // is kept. States written before they carried an owner belong to `owner` (the account the
    // local history belongs to).
    void load(const QString& owner)
    {
        if (m_loaded)
            return;
        m_loaded = true;
        const QString file = path();
        if (!QFileInfo::exists(file))
            return;
        QString problem;
        QJsonArray array;
        try {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(LocalFile::read(file, kMaxBytes), &error);
            if (error.error != QJsonParseError::NoError)
                problem = u"it is not JSON ("_s + error.errorString() + u")"_s;
            else if (!doc.isArray())
                problem = u"it is not a JSON array"_s;
            array = doc.array();
        } catch (const AppException& e) {
            problem = e.message();
        }
        for (const QJsonValue& v : std::as_const(array)) {
            try {
                if (!v.isObject())
                    throw AppException(u"an entry is not an object"_s);
                const QJsonValue mark = v.toObject().value(u"owner"_s);
                if (!mark.isUndefined() && !mark.isString())
                    throw AppException(u"an entry's owner is not a text"_s);
                m_entries.append({mark.isString() ? mark.toString() : owner, ExamRecord::fromJson(v.toObject())});
            } catch (const AppException& e) {
                if (problem.isEmpty())
                    problem = e.message();
            }
        }
        if (problem.isEmpty())
            return;
        const QString stem = file + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmsszzz"_s);
        QString aside = stem;
        for (int n = 1; QFileInfo::exists(aside); ++n)
            aside = stem + u'-' + QString::number(n);
        if (QFile::rename(file, aside)) {
            qCWarning(lcTraining).noquote() << "[Exams] The running exams in" << file << "cannot be read:" << problem
                                            << "- the file is kept as" << aside;
        } else {
            m_keepFile = true;
            qCWarning(lcTraining).noquote() << "[Exams] The running exams in" << file << "cannot be read:" << problem
                                            << "- the file is kept and running exams are not saved";
        }
    }
    // On the worker thread.
    void drain(const QString& file)
    {
        for (;;) {
            QByteArray text;
            {
                QMutexLocker lock(&m_mutex);
                if (!m_pending) {
                    m_busy = false;
                    return;
                }
                text = *std::exchange(m_pending, std::nullopt);
            }
            write(file, text);
        }
    }
    void write(const QString& file, const QByteArray& text)
    {
        if (m_keepFile)
            return;
        QDir().mkpath(QFileInfo(file).absolutePath());
        try {
            LocalFile::write(file, text);
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The running exam could not be written:" << e.message();
        }
    }

    bool m_loaded = false;
    std::atomic<bool> m_keepFile = false;
    QList<Entry> m_entries;
    QMutex m_mutex;
    std::optional<QByteArray> m_pending;
    bool m_busy = false;
    QFuture<void> m_done;
};

RunningFile& runningFile()
{
    static RunningFile* s_file = new RunningFile;
    return *s_file;
}

class ExamMirror : public TrainingMirror {
public:
    ExamMirror()
        : TrainingMirror(u"exams"_s, QString::fromLatin1(ExamStorageService::kKey),
                         ExamRecord::members() + QcmQuestion::members())
    {
    }

protected:
    QCoro::Task<> pushLocal(QString uid) override { return cloudSetAll(uid, documentsOf(ExamStorageService::records())); }

public:
    // The running exams of the account the local history belongs to.
    QList<ExamRecord> running() { return runningFile().list(owner()); }
    void writeRunning(const QList<ExamRecord>& list, bool inBackground = false)
    {
        runningFile().set(owner(), list, [this](const QJsonArray& a) { return encode(a); }, inBackground);
    }
    void dropRunning(const std::function<bool(const ExamRecord&)>& gone)
    {
        QList<ExamRecord> list = running();
        if (list.removeIf(gone) > 0)
            writeRunning(list);
    }
    // When each running exam's cloud copy was last sent.
    QHash<QString, std::chrono::milliseconds> cloudSent;

    // The deleted account's running exams go with its lists.
    void forgetAccount(const QString& uid) override
    {
        runningFile().list(owner()); // read with today's owner, before the lists change hands
        if (!runningFile().list(uid).isEmpty())
            runningFile().set(uid, {}, [this](const QJsonArray& a) { return encode(a); }, false);
        TrainingMirror::forgetAccount(uid);
    }

protected:
    void claimed(const QString& previous, const QString& uid) override
    {
        runningFile().claimed(previous, uid, [this](const QJsonArray& a) { return encode(a); });
    }

    void applySnapshot(const QList<DocumentSnapshot>& docs) override
    {
        // A finished record is never taken back to an unfinished one.
        QList<ExamRecord> result = TrainingMerge::snapshot(
            *this, readDocuments(*this, docs), ExamStorageService::records(),
            [](const ExamRecord& mine, const ExamRecord& theirs) { return mine.completed && !theirs.completed; });
        sortNewestFirst(result);
        writeArray(toArray(result));
        emit changed();
    }
};

} // namespace

namespace {
ExamMirror& examMirror()
{
    static ExamMirror* s_mirror = new ExamMirror;
    return *s_mirror;
}
} // namespace

TrainingMirror& ExamStorageService::mirror()
{
    return examMirror();
}

QList<ExamRecord> ExamStorageService::runningExams()
{
    return examMirror().running();
}

void ExamStorageService::reloadRunning()
{
    runningFile().reload();
}

void ExamStorageService::waitForRunningWrites()
{
    runningFile().wait();
}

ExamStorageService::ExamStorageService()
{
    mirror().ensureStarted();
}

QList<ExamRecord> ExamStorageService::records()
{
    TrainingMirror& m = mirror();
    const QJsonArray array = m.readArray();
    QList<ExamRecord> kept;
    QHash<QString, qsizetype> position;
    bool changed = false;
    for (const QJsonValue& v : array) {
        try {
            if (!v.isObject())
                throw AppException(u"not an object"_s);
            ExamRecord r = ExamRecord::fromJson(v.toObject());
            const auto at = position.constFind(r.id);
            if (at == position.cend()) {
                position.insert(r.id, kept.size());
                kept.append(std::move(r));
            } else {
                if (preferred(r, kept[*at]))
                    kept[*at] = std::move(r);
                changed = true;
            }
        } catch (const AppException& e) {
            // One unreadable record is set aside; the others stay.
            qCInfo(lcTraining).noquote() << "An unreadable exam record is set aside:" << e.message();
            m.keepAside(v);
            changed = true;
        }
    }
    for (const ExamRecord& r : examMirror().running()) {
        const auto at = position.constFind(r.id);
        if (at == position.cend()) {
            position.insert(r.id, kept.size());
            kept.append(r);
        } else if (!kept[*at].completed) {
            kept[*at] = mergeUnfinished(kept[*at], r);
        }
    }
    sortNewestFirst(kept);
    if (changed) {
        try {
            m.writeArray(toArray(kept));
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The exam history could not be rewritten:" << e.message();
        }
    }
    return kept;
}

QList<ExamRecord> ExamStorageService::getAll()
{
    return records();
}

void ExamStorageService::upsert(const ExamRecord& record)
{
    if (!TrainingMirror::isValidId(record.id))
        throw AppException(u"Not an exam id: \""_s + record.id + u"\""_s);
    TrainingMirror& m = mirror();
    QList<ExamRecord> list = records();
    const auto found = std::find_if(list.begin(), list.end(), [&](const ExamRecord& r) { return r.id == record.id; });
    bool send = true;
    if (found == list.end()) {
        list.prepend(record);
    } else if (found->completed && !record.completed) {
        // A finished exam stays finished.
        send = false;
    } else if (!found->completed && !record.completed) {
        *found = mergeUnfinished(*found, record);
    } else {
        *found = record;
    }
    if (send) {
        m.writeArray(toArray(list));
        examMirror().dropRunning([&](const ExamRecord& r) { return r.id == record.id; });
        examMirror().cloudSent.remove(record.id);
        emit m.changed();
        if (const std::optional<QString> uid = m.signedInUid())
            m.cloudSetLater(*uid, record.id, record.toJson());
    }
}

void ExamStorageService::saveRunning(const ExamRecord& record, bool inBackground)
{
    if (!TrainingMirror::isValidId(record.id))
        throw AppException(u"Not an exam id: \""_s + record.id + u"\""_s);
    ExamMirror& m = examMirror();
    QList<ExamRecord> list = m.running();
    const auto found = std::find_if(list.begin(), list.end(), [&](const ExamRecord& r) { return r.id == record.id; });
    if (found == list.end())
        list.append(record);
    else
        *found = mergeUnfinished(*found, record);
    m.writeRunning(list, inBackground);
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid()) {
        const std::chrono::milliseconds now = Ticks::steadyNow();
        const auto sent = m.cloudSent.constFind(record.id);
        if (sent == m.cloudSent.cend() || now - *sent >= kCloudInterval) {
            m.cloudSent.insert(record.id, now);
            m.cloudSetLater(*uid, record.id, record.toJson());
        }
    }
}

void ExamStorageService::deleteById(const QString& id)
{
    TrainingMirror& m = mirror();
    QList<ExamRecord> list = records();
    list.removeIf([&](const ExamRecord& r) { return r.id == id; });
    m.writeArray(toArray(list));
    examMirror().dropRunning([&](const ExamRecord& r) { return r.id == id; });
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid(); uid && TrainingMirror::isValidId(id))
        m.cloudRemoveLater(*uid, id);
}

void ExamStorageService::clearAll()
{
    TrainingMirror& m = mirror();
    const QList<ExamRecord> list = records();
    m.removeList();
    examMirror().writeRunning({});
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid()) {
        for (const ExamRecord& r : list)
            m.cloudRemoveLater(*uid, r.id);
        m.cloudClearLater(*uid);
    }
}

QCoro::Task<> ExamStorageService::syncFromCloud()
{
    TrainingMirror& m = mirror();
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        co_return;
    try {
        // Writes on their way land first, so the pull cannot bring back what they change.
        co_await withTimeout(m.idle(), TrainingMirror::timeLimit());
        const QList<DocumentSnapshot> docs = co_await m.fetchAll(*uid);
        if (m.signedInUid() != uid)
            co_return;
        const QList<ExamRecord> cloud = readDocuments(m, docs);
        if (cloud.isEmpty())
            co_return;
        QList<ExamRecord> merged =
            TrainingMerge::pull(m, records(), cloud, [](const ExamRecord& mine, const ExamRecord& theirs) {
                if (mine.completed != theirs.completed)
                    return theirs.completed;  // finished wins, whatever the dates
                return mine.date < theirs.date;
            });
        sortNewestFirst(merged);
        m.writeArray(toArray(merged));
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "The exam pull failed:" << e.what();
    }
}

QCoro::Task<> ExamStorageService::pushAllToCloud()
{
    TrainingMirror& m = mirror();
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        co_return;
    try {
        co_await m.cloudSetAll(*uid, documentsOf(records()));
    } catch (const std::exception&) {
        // each failure is logged by the queue; the records wait for the next sync
    }
}
