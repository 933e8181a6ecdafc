/*
 * Reads, writes, queries and watches JSON documents in a LocalStore for a given user id, asking
 * LocalRules before a document is read or changed. One-shot operations and live listeners share
 * the same free functions, which throw DocumentError or let a StoreError through for fromStore to
 * translate. The public methods run them through a DocumentOperation, while LocalListener calls
 * them from event-loop timers and turns exceptions into a retry or a failed signal. Each write
 * opens a LocalStore::Transaction before its store changes and ends with commit(), so an exception
 * on the way leaves it uncommitted.
 */
#include "LocalDocuments.h"

#include "LocalAuth.h"
#include "LocalJson.h"
#include "LocalOperation.h"
#include "LocalPaths.h"
#include "LocalRules.h"
#include "LocalStore.h"
#include "cloud/ServerTime.h"

#include <QTimer>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using DocumentOperation = LocalOperation<DocumentError>;

DocumentError denied()
{
    return DocumentError(u"permission-denied"_s, u"Missing or insufficient permissions."_s);
}

// Only "unavailable" and "data-loss" keep their code. Every other store code becomes "internal",
// with the message unchanged.
DocumentError fromStore(const StoreError& e)
{
    if (e.code() == u"unavailable"_s || e.code() == u"data-loss"_s)
        return DocumentError(e.code(), e.message());
    return DocumentError(u"internal"_s, e.message());
}

// The QPointer turns null when the LocalAuth is destroyed, so a listener that outlives it goes on
// with an empty uid instead of a dangling pointer.
QString uidOf(const QPointer<LocalAuth>& auth)
{
    return auth ? auth->uid() : QString();
}

void checkRead(LocalStore& store, const QString& uid, const QStringList& segments)
{
    // Asked first as a non-administrator, so the store is queried for the role only when the
    // answer can depend on it.
    if (LocalRules::canReadDocument(uid, false, segments))
        return;
    if (!LocalRules::canReadDocument(uid, store.isAdmin(uid), segments))
        throw denied();
}

void checkList(LocalStore& store, const QString& uid, const QStringList& segments)
{
    if (LocalRules::canListCollection(uid, false, segments))
        return;
    if (!LocalRules::canListCollection(uid, store.isAdmin(uid), segments))
        throw denied();
}

DocumentSnapshot readDocument(LocalStore& store, const QString& uid, const QString& path)
{
    const QStringList segments = LocalPaths::documentSegments(path);
    checkRead(store, uid, segments);
    // A missing document is no error: the snapshot keeps its path and id, with exists false and
    // empty data.
    DocumentSnapshot snapshot{path, segments.last(), false, {}};
    if (std::optional<QJsonObject> data = store.document(path)) {
        snapshot.exists = true;
        snapshot.data = std::move(*data);
    }
    return snapshot;
}

// The access half of readDocument, without loading the document. A listener uses it when the user
// changes.
void checkDocumentAccess(LocalStore& store, const QString& uid, const QString& path)
{
    checkRead(store, uid, LocalPaths::documentSegments(path));
}

// Filters, sorts and cuts the whole collection in memory. The limit has to come last, since the
// first rows are known only after sorting.
QList<DocumentSnapshot> runQuery(LocalStore& store, const QString& uid, const QString& collection,
                                 const CollectionQuery& query)
{
    checkList(store, uid, LocalPaths::collectionSegments(collection));
    struct Row {
        DocumentSnapshot snapshot;
        QJsonValue key;
    };
    QList<Row> rows;
    for (LocalStore::StoredDocument& doc : store.collection(collection)) {
        const QString id = doc.path.section(u'/', -1);
        // Without orderBy the id is the sort key, so startAt and endAt then apply to ids. A
        // document that lacks the field is skipped, but one that holds null there has a key and
        // stays unless a range is set.
        const QJsonValue key = query.orderBy.isEmpty() ? QJsonValue(id) : LocalJson::field(doc.data, query.orderBy);
        if (key.isUndefined())
            continue;
        // Both bounds are inclusive, and one bound is enough to drop keys that are not text. With
        // startAt "b" and endAt "d", the keys "b", "c" and "d" stay, while "da" goes because it
        // sorts after its prefix "d".
        if (query.startAt || query.endAt) {
            if (!key.isString())
                continue;
            if (query.startAt && LocalJson::compareText(key.toString(), *query.startAt) < 0)
                continue;
            if (query.endAt && LocalJson::compareText(key.toString(), *query.endAt) > 0)
                continue;
        }
        // The key must be taken before this line, which moves the data out of doc.
        rows.append({DocumentSnapshot{doc.path, id, true, std::move(doc.data)}, key});
    }
    // Descending order reverses the tie-break as well: two rows with key 1 and ids "a" and "b"
    // come out as "b", "a".
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        int c = LocalJson::compare(a.key, b.key);
        if (c == 0)
            c = LocalJson::compareText(a.snapshot.id, b.snapshot.id);
        return query.descending ? c > 0 : c < 0;
    });
    // A limit of zero or less means no limit.
    if (query.limit > 0 && rows.size() > query.limit)
        rows.resize(query.limit);
    QList<DocumentSnapshot> result;
    result.reserve(rows.size());
    for (Row& row : rows)
        result.append(std::move(row.snapshot));
    return result;
}

void checkCollectionAccess(LocalStore& store, const QString& uid, const QString& collection)
{
    checkList(store, uid, LocalPaths::collectionSegments(collection));
}

void setDocument(LocalStore& store, const QString& uid, const QString& path, QJsonObject data, bool merge,
                 const QStringList& serverTimeFields)
{
    const QStringList segments = LocalPaths::documentSegments(path);
    const QList<QStringList> serverTimes = ServerTime::take(path, data, serverTimeFields);
    if (!LocalRules::canWriteDocument(uid, segments))
        throw denied();
    const bool userDocument = LocalRules::isUserDocument(segments);
    // A user document's "roles" cannot be written here, whether merging or replacing. The whole
    // write is refused, even if the value equals the stored one.
    if (userDocument && data.contains(u"roles"_s))
        throw denied();
    LocalStore::Transaction t(store);
    QJsonObject next;
    if (merge) {
        next = LocalJson::deepMerge(store.document(path).value_or(QJsonObject()), data);
    } else {
        // Replacing drops the stored fields, so the roles of a user document are carried over by
        // hand. Stored {"name": "A", "roles": {"admin": true}} set to {"name": "B"} becomes
        // {"name": "B", "roles": {"admin": true}}. Merging needs no such step, because deepMerge
        // keeps base keys that the patch lacks.
        next = data;
        if (userDocument) {
            const std::optional<QJsonObject> old = store.document(path);
            if (old && old->contains(u"roles"_s))
                next.insert(u"roles"_s, old->value(u"roles"_s));
        }
    }
    // Stamping comes after the merge or replacement, so it works on the document about to be
    // stored, and the clock is read at the write rather than at the call.
    if (!serverTimes.isEmpty())
        next = ServerTime::stamped(next, serverTimes, ServerTime::now());
    store.putDocument(path, next);
    t.commit();
}

void updateDocument(LocalStore& store, const QString& uid, const QString& path, const QJsonObject& fields)
{
    const QStringList segments = LocalPaths::documentSegments(path);
    if (!LocalRules::canWriteDocument(uid, segments))
        throw denied();
    const bool userDocument = LocalRules::isUserDocument(segments);
    // Every key is checked before the transaction starts, so one bad key refuses the whole update.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // An empty part between dots makes the path invalid: "", ".a", "a." and "a..b" are all
        // refused.
        if (it.key().split(u'.').contains(QString()))
            throw DocumentError(u"invalid-argument"_s, u"Invalid field path: \""_s + it.key() + u"\""_s);
        if (userDocument && LocalRules::isProtectedUserField(it.key()))
            throw denied();
    }
    LocalStore::Transaction t(store);
    std::optional<QJsonObject> data = store.document(path);
    if (!data)
        throw DocumentError(u"not-found"_s, u"No document to update: "_s + path);
    // Each value replaces what stood at its path and is not merged into it: {"a": {"c": 2}}
    // applied to {"a": {"b": 1}} leaves {"a": {"c": 2}}. To keep "b", the key has to be "a.c".
    for (auto it = fields.begin(); it != fields.end(); ++it)
        LocalJson::setField(*data, it.key(), *it);
    store.putDocument(path, *data);
    t.commit();
}

void removeDocument(LocalStore& store, const QString& uid, const QString& path)
{
    if (!LocalRules::canWriteDocument(uid, LocalPaths::documentSegments(path)))
        throw denied();
    LocalStore::Transaction t(store);
    store.removeDocument(path);
    t.commit();
}

// One live read: run soon after it is made (never inside the listen call), again after every
// change that touches it, its access checked again when the signed-in user changes.
template <typename Base, typename Result>
class LocalListener final : public Base {
public:
    // The listener is the context object of its connections and timers, so destroying it cancels
    // them. The first read is only scheduled, because nobody can have connected to the signals
    // while the constructor runs.
    LocalListener(const std::shared_ptr<LocalStore>& store, LocalAuth* auth, std::function<Result()> read,
                  std::function<void()> check, std::function<bool(const QStringList&)> touches)
        : m_read(std::move(read)), m_check(std::move(check)), m_touches(std::move(touches))
    {
        QObject::connect(store.get(), &LocalStore::documentsChanged, this, [this](const QStringList& paths) {
            if (m_touches(paths))
                schedule(0);
        });
        // The recheck waits for the event loop, so it runs after the handlers of authStateChanged
        // and not in the middle of them.
        if (auth)
            QObject::connect(auth, &CloudAuth::authStateChanged, this,
                             [this] { QTimer::singleShot(0, this, [this] { recheck(); }); });
        schedule(0);
    }

private:
    // At most one refresh is waiting at a time, so three commits in a row lead to one read. A
    // change that arrives during a retry delay does not shorten it; the waiting refresh will pick
    // it up.
    void schedule(int delayMs)
    {
        if (m_pending || m_stopped)
            return;
        m_pending = true;
        QTimer::singleShot(delayMs, this, [this] { refresh(); });
    }

    // The pending flag is cleared before reading, so a change reported during the read or from a
    // snapshot handler schedules another refresh instead of being lost.
    void refresh()
    {
        m_pending = false;
        if (m_stopped)
            return;
        try {
            const Result result = m_read();
            emit this->snapshot(result);
        } catch (const DocumentError& e) {
            handle(e);
        } catch (const StoreError& e) {
            handle(fromStore(e));
        }
    }

    // Only access is checked here: a new user who may still read gets no fresh snapshot, and one
    // who may not ends the listener.
    void recheck()
    {
        if (m_stopped)
            return;
        try {
            m_check();
        } catch (const DocumentError& e) {
            handle(e);
        } catch (const StoreError& e) {
            handle(fromStore(e));
        }
    }

    // A transient error schedules a full refresh, also when it came from recheck, which is enough
    // because the read functions check access themselves. Any other error is final: m_stopped is
    // set before failed is emitted, so nothing a handler does can start a new read.
    void handle(const DocumentError& e)
    {
        if (e.isTransient()) {
            schedule(LocalDocuments::kRetryDelayMs);
            return;
        }
        m_stopped = true;
        emit this->failed(e.code(), e.message());
    }

    std::function<Result()> m_read;
    std::function<void()> m_check;
    std::function<bool(const QStringList&)> m_touches;
    bool m_pending = false;
    bool m_stopped = false;
};

} // namespace

LocalDocuments::LocalDocuments(std::shared_ptr<LocalStore> store, LocalAuth* auth) : m_store(std::move(store)), m_auth(auth)
{
}

QCoro::Task<DocumentSnapshot> LocalDocuments::get(QString path)
{
    // The arguments are captured by value because the body runs after this call has returned.
    return DocumentOperation(m_store, m_auth, fromStore).run([path](DocumentOperation op) {
        return readDocument(op.store(), op.uid(), path);
    });
}

QCoro::Task<> LocalDocuments::set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields)
{
    return DocumentOperation(m_store, m_auth, fromStore).run([path, data, merge, serverTimeFields](DocumentOperation op) {
        setDocument(op.store(), op.uid(), path, data, merge, serverTimeFields);
    });
}

QCoro::Task<> LocalDocuments::update(QString path, QJsonObject fields)
{
    return DocumentOperation(m_store, m_auth, fromStore).run([path, fields](DocumentOperation op) {
        updateDocument(op.store(), op.uid(), path, fields);
    });
}

QCoro::Task<> LocalDocuments::remove(QString path)
{
    return DocumentOperation(m_store, m_auth, fromStore).run([path](DocumentOperation op) {
        removeDocument(op.store(), op.uid(), path);
    });
}

QCoro::Task<QList<DocumentSnapshot>> LocalDocuments::query(QString collection, CollectionQuery query)
{
    return DocumentOperation(m_store, m_auth, fromStore).run([collection, query](DocumentOperation op) {
        return runQuery(op.store(), op.uid(), collection, query);
    });
}

std::unique_ptr<DocumentListener> LocalDocuments::listenDocument(QString path)
{
    // The callbacks hold their own reference to the store, which keeps it alive as long as the
    // listener. They ask for the uid at each run, so a listener follows a change of user, while a
    // one-shot operation takes its uid from op.
    std::shared_ptr<LocalStore> store = m_store;
    QPointer<LocalAuth> auth = m_auth;
    return std::make_unique<LocalListener<DocumentListener, DocumentSnapshot>>(
        store, auth.data(), [store, auth, path] { return readDocument(*store, uidOf(auth), path); },
        [store, auth, path] { checkDocumentAccess(*store, uidOf(auth), path); },
        [path](const QStringList& paths) { return paths.contains(path); });
}

std::unique_ptr<CollectionListener> LocalDocuments::listenCollection(QString collection, CollectionQuery query)
{
    std::shared_ptr<LocalStore> store = m_store;
    QPointer<LocalAuth> auth = m_auth;
    return std::make_unique<LocalListener<CollectionListener, QList<DocumentSnapshot>>>(
        store, auth.data(), [store, auth, collection, query] { return runQuery(*store, uidOf(auth), collection, query); },
        [store, auth, collection] { checkCollectionAccess(*store, uidOf(auth), collection); },
        [collection](const QStringList& paths) {
            // A changed document counts by its parent alone. One that the query's range or limit
            // leaves out still causes a read, and the same result may be emitted again.
            return std::any_of(paths.begin(), paths.end(),
                               [&](const QString& p) { return LocalPaths::parentOf(p) == collection; });
        });
}
