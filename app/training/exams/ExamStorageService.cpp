#include "ExamStorageService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Timeout.h"
#include "platform/AppDirectories.h"
#include "platform/TickSource.h"
#include "training/TrainingMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QJsonDocument>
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

// The running exams' states: held here, written by a worker thread, the newest text first.
class RunningFile {
public:
    QList<ExamRecord> list()
    {
        load();
        return m_list;
    }
    void set(QList<ExamRecord> list, QByteArray text, bool inBackground)
    {
        load();
        m_list = std::move(list);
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

private:
    static QString path() { return AppDirectories::applicationSupport() + u"/exam_running.json"_s; }
    void load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
            try {
                m_list.append(ExamRecord::fromJson(v.toObject()));
            } catch (const AppException& e) {
                qCInfo(lcTraining).noquote() << "An unreadable running exam is dropped:" << e.message();
            }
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
    static void write(const QString& file, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0 || !out.commit())
            qCWarning(lcTraining).noquote() << "The running exam could not be written to" << file << out.errorString();
    }

    bool m_loaded = false;
    QList<ExamRecord> m_list;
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
    QCoro::Task<> pushLocal(QString uid) override
    {
        for (const QJsonValue& v : readArray()) {
            try {
                const ExamRecord r = ExamRecord::fromJson(v.toObject());
                co_await cloudSet(uid, r.id, r.toJson());
            } catch (const AppException&) {
                // kept aside by the next read
            }
        }
    }

public:
    QList<ExamRecord> running() { return runningFile().list(); }
    void writeRunning(const QList<ExamRecord>& list, bool inBackground = false)
    {
        runningFile().set(list, encode(toArray(list)), inBackground);
    }
    void dropRunning(const std::function<bool(const ExamRecord&)>& gone)
    {
        QList<ExamRecord> list = running();
        if (list.removeIf(gone) > 0)
            writeRunning(list);
    }
    // When each running exam's cloud copy was last sent.
    QHash<QString, std::chrono::milliseconds> cloudSent;

protected:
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
    return runningFile().list();
}

void ExamStorageService::clearRunning()
{
    examMirror().writeRunning({});
    waitForRunningWrites();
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

QCoro::Task<QList<ExamRecord>> ExamStorageService::getAll()
{
    co_return records();
}

QCoro::Task<> ExamStorageService::upsert(ExamRecord record)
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
    co_return;
}

QCoro::Task<> ExamStorageService::saveRunning(ExamRecord record, bool inBackground)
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
    co_return;
}

QCoro::Task<> ExamStorageService::deleteById(QString id)
{
    TrainingMirror& m = mirror();
    QList<ExamRecord> list = records();
    list.removeIf([&](const ExamRecord& r) { return r.id == id; });
    m.writeArray(toArray(list));
    examMirror().dropRunning([&](const ExamRecord& r) { return r.id == id; });
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid(); uid && TrainingMirror::isValidId(id))
        m.cloudRemoveLater(*uid, id);
    co_return;
}

QCoro::Task<> ExamStorageService::clearAll()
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
    co_return;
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
        for (const ExamRecord& r : records())
            co_await m.cloudSet(*uid, r.id, r.toJson());
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "The exam push stopped:" << e.what();
    }
}
