/*
 * Exam records live in two places here: the stored history and a separate file with the states of
 * exams still running. A state given to saveRunning is merged into the in-memory entries, and the
 * whole set is then written as one JSON array, in the caller or on a worker thread. Reading the
 * list folds those entries into the history, where a finished record outranks a running state of
 * the same id. Saving or deleting in the history writes the history first and drops the running
 * state after it, so a write that throws leaves the running state in place.
 */
#include "ExamStorageService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "platform/AppDirectories.h"
#include "platform/LocalFile.h"
#include "platform/TickSource.h"
#include "training/TrainingStores.h"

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

// A newer state of the same unfinished exam over the stored one.
ExamRecord mergeUnfinished(const ExamRecord& stored, const ExamRecord& given)
{
    // Id, questions, answers and score are taken from the given state as they are; only the fields
    // set below are reconciled with the stored one.
    ExamRecord merged = given;
    merged.date = given.date > stored.date ? given.date : stored.date;
    merged.completed = false;
    // A positive time from the given state wins even when it is larger. With 0 given and 90 stored
    // the result is 90, so a state without a time does not wipe out the time left.
    merged.remainingSeconds = given.remainingSeconds > 0 ? given.remainingSeconds
                              : stored.remainingSeconds > 0 ? stored.remainingSeconds
                                                            : given.remainingSeconds;
    // The position does not go back: 7 stored and 5 given stays 7.
    merged.currentIndex = std::max(given.currentIndex, stored.currentIndex);
    return merged;
}

} // namespace

// The running exams' states, each marked with the account it belongs to (the owner of the local
// history when it was saved): held here, written by a worker thread, the newest text first.
class RunningFile {
public:
    // The owner is empty for a state saved while the local history belonged to no account.
    struct Entry {
        QString owner;
        ExamRecord record;
    };
    using Encode = std::function<QByteArray(const QJsonArray&)>;

    // The states of `owner`'s exams.
    QList<ExamRecord> list(const QString& owner)
    {
        // The owner matters to load only on the first use, when the file is read and entries
        // without a mark need an account.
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
        // This has to come before the early return and with the previous owner: unmarked entries
        // are assigned while loading, and that happens once. With no previous owner they come out
        // with an empty one, and the loop below hands them on.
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
        // The file is read before anything is replaced, because save writes the whole list:
        // without this, the first save after a start would overwrite the other accounts' states.
        load(owner);
        m_entries.removeIf([&](const Entry& e) { return e.owner == owner; });
        for (const ExamRecord& r : mine)
            m_entries.append({owner, r});
        save(encode, inBackground);
    }
    // Encoding is done on the calling thread, so the worker receives finished bytes and does not
    // touch m_entries.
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
            // The mutex is released by now, since the worker needs it to end. A text it was
            // already writing reaches the disk first and is then replaced by the newer one.
            wait();
            write(path(), text);
            return;
        }
        QMutexLocker lock(&m_mutex);
        // The slot holds one text, so a newer one replaces what has not been written yet: three
        // saves during one slow write lead to a single further write, of the third.
        m_pending = std::move(text);
        // A busy worker looks at the slot again, under this same mutex, before it stops, so it
        // will find this text and no second worker is needed.
        if (m_busy)
            return;
        // Set under the lock together with the future, so a save right after this one sees a
        // worker on its way, and wait() gets the future that belongs to it.
        m_busy = true;
        m_done = QtConcurrent::run([this, file = path()] { drain(file); });
    }
    void wait()
    {
        // The future is copied under the lock and waited for outside it: drain takes the mutex on
        // each turn, and holding it here would block both for good. A future that was never
        // started returns at once.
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
        // Waiting first makes sure the next load reads the last state handed over, not the file as
        // it was before a pending write.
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
        // Set before the read, so a missing or unreadable file is not tried again on each call;
        // only reload() clears it.
        m_loaded = true;
        const QString file = path();
        if (!QFileInfo::exists(file))
            return;
        QString problem;
        QJsonArray array;
        try {
            QJsonParseError error;
            // On a parse error Qt returns a null document whose array is empty, so no entry is
            // kept from such a file.
            const QJsonDocument doc = QJsonDocument::fromJson(LocalFile::read(file, kMaxBytes), &error);
            if (error.error != QJsonParseError::NoError)
                problem = u"it is not JSON ("_s + error.errorString() + u")"_s;
            else if (!doc.isArray())
                problem = u"it is not a JSON array"_s;
            array = doc.array();
        } catch (const AppException& e) {
            problem = e.message();
        }
        // Each entry has its own try block: with three entries and a bad second one, the first and
        // third are kept and the file still counts as unreadable below.
        for (const QJsonValue& v : std::as_const(array)) {
            try {
                if (!v.isObject())
                    throw AppException(u"an entry is not an object"_s);
                // No mark at all means an older entry and is accepted; a mark of another type
                // refuses the entry, since its account cannot be told.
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
        // The UTC time down to the millisecond makes the name, and a number is added while that
        // name is taken, so an earlier copy is not replaced.
        const QString stem = file + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmsszzz"_s);
        QString aside = stem;
        for (int n = 1; QFileInfo::exists(aside); ++n)
            aside = stem + u'-' + QString::number(n);
        // Once the file is moved, its old path is free and the next save creates a new file there
        // from the entries that could be read.
        if (QFile::rename(file, aside)) {
            qCWarning(lcTraining).noquote() << "[Exams] The running exams in" << file << "cannot be read:" << problem
                                            << "- the file is kept as" << aside;
        } else {
            // The file could not be moved, so writing would destroy its content. From here on
            // write() returns early, and reload() does not lift this.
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
                    // Cleared under the same lock as the look at the slot: a save either comes
                    // before and its text is found here, or comes after and starts a new worker.
                    // Split in two, a text could be left with nobody to write it.
                    m_busy = false;
                    return;
                }
                // The exchange empties the slot; moving the text out alone would leave the
                // optional engaged and the loop would go on writing.
                text = *std::exchange(m_pending, std::nullopt);
            }
            // Written without the lock, so a save on the calling thread does not wait for the
            // disk.
            write(file, text);
        }
    }
    void write(const QString& file, const QByteArray& text)
    {
        if (m_keepFile)
            return;
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A failed write is logged and not passed on. The states stay in m_entries, and the next
        // save writes them all again.
        try {
            LocalFile::write(file, text);
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The running exam could not be written:" << e.message();
        }
    }

    bool m_loaded = false;
    // Atomic because load sets it on the calling thread while the worker reads it in write().
    std::atomic<bool> m_keepFile = false;
    QList<Entry> m_entries;
    // Guards m_pending, m_busy and m_done. The entries and m_loaded have no lock and belong to the
    // calling thread.
    QMutex m_mutex;
    std::optional<QByteArray> m_pending;
    bool m_busy = false;
    QFuture<void> m_done;
};

// With equal completion and equal dates this is false, so the record already kept stays.
bool ExamTraits::preferred(const ExamRecord& candidate, const ExamRecord& kept)
{
    if (candidate.completed != kept.completed)
        return candidate.completed;
    return candidate.date > kept.date;
}

bool ExamTraits::replaces(const ExamRecord& mine, const ExamRecord& theirs)
{
    if (mine.completed != theirs.completed)
        return theirs.completed;
    return mine.date < theirs.date;
}

// ---------------------------------------------------------------- the store

ExamStore::ExamStore() : m_running(std::make_unique<RunningFile>()) {}

// Defined here because the unique_ptr needs the complete RunningFile to delete it, and the header
// only declares that class.
ExamStore::~ExamStore() = default;

QList<ExamRecord> ExamStore::running()
{
    return m_running->list(owner());
}

void ExamStore::writeRunning(const QList<ExamRecord>& list, bool inBackground)
{
    // The list stands for all of this owner's states: one left out of it is removed. The lambda is
    // called before set returns, so it does not outlive this store's use of it.
    m_running->set(owner(), list, [this](const QJsonArray& a) { return encode(a); }, inBackground);
}

void ExamStore::dropRunning(const std::function<bool(const ExamRecord&)>& gone)
{
    // When nothing matches, the file is not written.
    QList<ExamRecord> list = running();
    if (list.removeIf(gone) > 0)
        writeRunning(list);
}

void ExamStore::reloadRunning()
{
    m_running->reload();
}

void ExamStore::waitForRunningWrites()
{
    m_running->wait();
}

void ExamStore::forgetAccount(const QString& uid)
{
    m_running->list(owner()); // read with today's owner, before the lists change hands
    // An account without running states causes no write.
    if (!m_running->list(uid).isEmpty())
        m_running->set(uid, {}, [this](const QJsonArray& a) { return encode(a); }, false);
    TrainingMirror::forgetAccount(uid);
}

void ExamStore::claimed(const QString& previous, const QString& uid)
{
    m_running->claimed(previous, uid, [this](const QJsonArray& a) { return encode(a); });
}

QList<ExamRecord> ExamStore::list()
{
    Read read = readStored();
    QList<ExamRecord>& kept = read.records;
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < kept.size(); ++i)
        position.insert(kept[i].id, i);
    // With A finished and B unfinished in the history, and A, B and C running, A stays as it is, B
    // is merged and C is added.
    for (const ExamRecord& r : running()) {
        const auto at = position.constFind(r.id);
        if (at == position.cend()) {
            // The new position is noted, so another state with the same id would merge into this
            // record and not add a second one.
            position.insert(r.id, kept.size());
            kept.append(r);
        } else if (!kept[*at].completed) {
            kept[*at] = mergeUnfinished(kept[*at], r);
        }
    }
    // Sorted after the folding, which can add records and move dates forward.
    sortNewestFirst(kept);
    if (read.changed)
        rewrite(kept);
    return kept;
}

// ---------------------------------------------------------------- the service

TrainingMirror& ExamStorageService::mirror()
{
    return TrainingStores::instance().exams();
}

QList<ExamRecord> ExamStorageService::runningExams()
{
    return TrainingStores::instance().exams().running();
}

void ExamStorageService::reloadRunning()
{
    TrainingStores::instance().exams().reloadRunning();
}

void ExamStorageService::waitForRunningWrites()
{
    TrainingStores::instance().exams().waitForRunningWrites();
}

ExamStorageService::ExamStorageService() : RecordStoreHandle(TrainingStores::instance().exams()) {}

QList<ExamRecord> ExamStorageService::records()
{
    return TrainingStores::instance().exams().list();
}

void ExamStorageService::upsert(const ExamRecord& record)
{
    // Checked before the store is read or changed, so a refused id leaves nothing behind.
    if (!TrainingMirror::isValidId(record.id))
        throw AppException(u"Not an exam id: \""_s + record.id + u"\""_s);
    // This list already has the running states folded in, so the merge below also starts from the
    // latest running state.
    QList<ExamRecord> list = m_store.list();
    const auto found = std::find_if(list.begin(), list.end(), [&](const ExamRecord& r) { return r.id == record.id; });
    if (found == list.end()) {
        list.prepend(record);
    } else if (found->completed && !record.completed) {
        // A finished exam stays finished.
        return;
    } else if (!found->completed && !record.completed) {
        *found = mergeUnfinished(*found, record);
    } else {
        *found = record;
    }
    m_store.write(list);
    m_store.dropRunning([&](const ExamRecord& r) { return r.id == record.id; });
    // Forgetting the send time lets the next running state of this id go to the cloud without
    // waiting for the interval.
    m_store.cloudSent.remove(record.id);
    emit m_store.changed();
    m_store.sendLater(record);
}

void ExamStorageService::saveRunning(const ExamRecord& record, bool inBackground)
{
    if (!TrainingMirror::isValidId(record.id))
        throw AppException(u"Not an exam id: \""_s + record.id + u"\""_s);
    // Only the running states are read, not the history. If the history holds this id as finished,
    // list() keeps the finished record and ignores this state.
    QList<ExamRecord> list = m_store.running();
    const auto found = std::find_if(list.begin(), list.end(), [&](const ExamRecord& r) { return r.id == record.id; });
    if (found == list.end())
        list.append(record);
    else
        *found = mergeUnfinished(*found, record);
    m_store.writeRunning(list, inBackground);
    emit m_store.changed();
    if (m_store.signedInUid()) {
        // The steady clock keeps the interval right when the system time is changed. With a save
        // each second from 0, copies are queued at 0, 15 and 30 seconds.
        const std::chrono::milliseconds now = Ticks::steadyNow();
        const auto sent = m_store.cloudSent.constFind(record.id);
        if (sent == m_store.cloudSent.cend() || now - *sent >= kCloudInterval) {
            m_store.cloudSent.insert(record.id, now);
            m_store.sendLater(record);
        }
    }
}

void ExamStorageService::deleteById(const QString& id)
{
    // Running states are folded in here, so an exam known only by its running state is handled as
    // well.
    QList<ExamRecord> list = m_store.list();
    list.removeIf([&](const ExamRecord& r) { return r.id == id; });
    m_store.write(list);
    // Needed besides the history write: a running state left behind would bring the exam back at
    // the next list().
    m_store.dropRunning([&](const ExamRecord& r) { return r.id == id; });
    emit m_store.changed();
    // Queued last, so a local write that throws leaves the cloud copy alone.
    m_store.removeLater(id);
}

