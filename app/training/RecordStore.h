#pragma once
#include "TrainingMerge.h"
#include "TrainingMirror.h"
#include "TrainingSync.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Timeout.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>

// One training store: a list of records (`Traits::Record`, with an `id`) kept under a preference
// key and mirrored to users/<uid>/<collection>/<id>. What the record decides is in `Traits`:
//
//   using Record;
//   static constexpr const char* kCollection, kKey, kNoun;   // kNoun: "bookmark", "exam", in logs
//   static QStringList members();                            // the order of the stored members
//   static bool newer(const Record& a, const Record& b);     // a comes before b, newest first
//   static void check(const Record& r);                      // throws AppException: set aside
//   static bool preferred(const Record& a, const Record& b); // of two stored with one id, a wins
//   static bool kKeepsDuplicates;                            // else only the preferred one stays
//   static bool kIdFromDocument;                             // a cloud record without an id takes its document's
//   static bool keepsLocal(const Record& mine, const Record& theirs);  // a snapshot keeps mine
//   static bool replaces(const Record& mine, const Record& theirs);   // a pull takes theirs
template <typename Traits>
class RecordStore : public TrainingMirror {
public:
    using Record = typename Traits::Record;

    RecordStore() : TrainingMirror(QString::fromLatin1(Traits::kCollection), QString::fromLatin1(Traits::kKey), Traits::members())
    {
    }

    // The list the store shows: the stored one, sorted newest first.
    virtual QList<Record> list()
    {
        Read read = readStored();
        sortNewestFirst(read.records);
        if (read.changed)
            rewrite(read.records);
        return read.records;
    }

    // Writes `list` as the local list (in its order).
    void write(const QList<Record>& list) { writeArray(toArray(list)); }
    void writeSorted(QList<Record> list)
    {
        sortNewestFirst(list);
        write(list);
    }

    // The cloud part of one record's change, when someone is signed in (ids the cloud cannot
    // hold stay on this machine).
    void sendLater(const Record& r)
    {
        if (const std::optional<QString> uid = signedInUid(); uid && isValidId(r.id))
            cloudSetLater(*uid, r.id, r.toJson());
    }
    void removeLater(const QString& id)
    {
        if (const std::optional<QString> uid = signedInUid(); uid && isValidId(id))
            cloudRemoveLater(*uid, id);
    }

    // Removes the local list and, for the signed-in user, every cloud record.
    void clear()
    {
        const QList<Record> gone = list();
        removeList();
        cleared();
        emit changed();
        if (const std::optional<QString> uid = signedInUid()) {
            for (const Record& r : gone)
                removeLater(r.id);
            cloudClearLater(*uid);
        }
    }

    // Folds the signed-in user's cloud records into the local list; every failure is logged and
    // leaves the list as it was.
    QCoro::Task<> pull()
    {
        const std::optional<QString> uid = signedInUid();
        if (!uid)
            co_return;
        try {
            // Writes on their way land first, so the pull cannot bring back what they change.
            co_await withTimeout(idle(), timeLimit());
            const QList<DocumentSnapshot> docs = co_await fetchAll(*uid);
            if (signedInUid() != uid)
                co_return;
            const QList<Record> cloud = readDocuments(docs);
            if (cloud.isEmpty())
                co_return;
            writeSorted(TrainingMerge::pull(*this, list(), cloud, Traits::replaces));
        } catch (const std::exception& e) {
            pullFailed(e);
        }
    }

    // Writes every local record to the signed-in user's collection; each failure is logged by
    // the queue and its record waits for the next sync.
    QCoro::Task<> pushAll()
    {
        const std::optional<QString> uid = signedInUid();
        if (!uid)
            co_return;
        try {
            co_await cloudSetAll(*uid, documentsOf(list()));
        } catch (const std::exception&) {
        }
    }

    // Cloud documents as records. One that cannot be read, is too large or whose content names
    // another document is skipped, and kept aside unless it is too large for the preferences
    // (the cloud keeps it either way).
    QList<Record> readDocuments(const QList<DocumentSnapshot>& docs)
    {
        QList<Record> out;
        for (const DocumentSnapshot& doc : docs) {
            try {
                Record r = Record::fromJson(doc.data);
                if (Traits::kIdFromDocument && r.id.isEmpty())
                    r.id = doc.id;
                if (r.id != doc.id)
                    throw AppException(QStringLiteral("the record names another document"));
                out.append(std::move(r));
            } catch (const AppException& e) {
                qCInfo(lcTraining).noquote() << "The cloud" << Traits::kNoun << doc.id << "is skipped:" << e.message();
                if (!isTooLarge(doc.data))
                    keepAside(doc.data);
            }
        }
        return out;
    }

protected:
    // Outside the coroutine: a logging category's statics cannot live in its frame.
    static void pullFailed(const std::exception& e)
    {
        qCInfo(lcTraining).noquote() << "The" << Traits::kNoun << "pull failed:" << e.what();
    }

    // The local list has just been removed.
    virtual void cleared() {}

    struct Read {
        QList<Record> records;  // in stored order
        bool changed = false;   // something was set aside or folded
    };

    // The stored list: one unreadable record is set aside and the others stay; of records
    // with one id only the preferred one stays (unless the store keeps duplicates).
    Read readStored()
    {
        Read out;
        bool readable = true;
        const QJsonArray array = readArray(&readable);
        if (!readable)
            // The next write keeps the unreadable value aside before replacing it.
            qCInfo(lcTraining).noquote() << "The stored" << preferenceKey() << "cannot be read";
        QHash<QString, qsizetype> position;
        for (const QJsonValue& v : array) {
            try {
                if (!v.isObject())
                    throw AppException(QStringLiteral("not an object"));
                Record r = Record::fromJson(v.toObject());
                Traits::check(r);
                const auto at = position.constFind(r.id);
                if (Traits::kKeepsDuplicates || at == position.cend()) {
                    position.insert(r.id, out.records.size());
                    out.records.append(std::move(r));
                } else {
                    if (Traits::preferred(r, out.records[*at]))
                        out.records[*at] = std::move(r);
                    out.changed = true;
                }
            } catch (const AppException& e) {
                qCInfo(lcTraining).noquote() << "An unreadable" << Traits::kNoun << "is set aside:" << e.message();
                keepAside(v);
                out.changed = true;
            }
        }
        return out;
    }

    // The list once more, after a read that set something aside; a failure is logged.
    void rewrite(const QList<Record>& records)
    {
        try {
            write(records);
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The stored" << preferenceKey() << "could not be rewritten:" << e.message();
        }
    }

    static void sortNewestFirst(QList<Record>& records) { std::stable_sort(records.begin(), records.end(), Traits::newer); }

    static QJsonArray toArray(const QList<Record>& records)
    {
        QJsonArray out;
        for (const Record& r : records)
            out.append(r.toJson());
        return out;
    }

    // The records that can be cloud documents.
    static QList<std::pair<QString, QJsonObject>> documentsOf(const QList<Record>& records)
    {
        QList<std::pair<QString, QJsonObject>> out;
        for (const Record& r : records)
            if (isValidId(r.id))
                out.append({r.id, r.toJson()});
        return out;
    }

    QCoro::Task<> pushLocal(QString uid) override { return cloudSetAll(uid, documentsOf(list())); }

    // The cloud's records, except what TrainingMerge::snapshot keeps of the local list; what the
    // cloud cannot hold is never dropped for its absence there.
    void applySnapshot(const QList<DocumentSnapshot>& docs) override
    {
        const QList<Record> local = list();
        QList<Record> result = TrainingMerge::snapshot(*this, readDocuments(docs), local, Traits::keepsLocal);
        for (const Record& r : local)
            if (!isValidId(r.id))
                result.append(r);
        writeSorted(result);
        emit changed();
    }
};

// What a store's service handles share: the store they reach (the first handle starts its live
// mirror) and the sign-in sync.
template <typename Store>
class RecordStoreHandle : public TrainingStore {
public:
    explicit RecordStoreHandle(Store& store) : m_store(store) { m_store.ensureStarted(); }

    // The local list, newest first.
    QList<typename Store::Record> getAll() { return m_store.list(); }

    // Removes the local list and, for the signed-in user, every cloud record.
    void clearAll() { m_store.clear(); }
    QCoro::Task<> syncFromCloud() override { return m_store.pull(); }
    QCoro::Task<> pushAllToCloud() override { return m_store.pushAll(); }

protected:
    Store& m_store;
};
