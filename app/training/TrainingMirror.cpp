/*
 * Keeps a JSON list in the preferences and carries its changes to the signed-in user's cloud
 * collection. A change of sign-in stops the listener, hands the list over to the new account,
 * queues the removals left from earlier, pushes the local list and only then listens again. Cloud
 * writes and removals go through enqueue() to drain(), a single coroutine that runs them one at a
 * time and wakes whoever waits on the operation. The unsent and removal marks set on the way in
 * are what the merge of a snapshot consults, so they may go only once the cloud has confirmed the
 * latest operation for that id.
 */
#include "TrainingMirror.h"

#include "cloud/CloudApp.h"
#include "cloud/local/LocalPaths.h"
#include "core/Logging.h"
#include "core/Timeout.h"
#include "platform/PreferenceStore.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Shared by all mirrors, and applied to each cloud call rather than each operation: clearing a
// collection allows this long for the query and again for every removal.
std::chrono::milliseconds s_limit = 10s;

using Json = nlohmann::ordered_json;

// ordered_json writes members in the order they were inserted, so the named ones go in first and
// the rest follow in QJsonObject's sorted order.
Json ordered(const QJsonValue& value, const QStringList& order)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // toInteger() gives 0 for a number with a fraction, so 2.5 fails the comparison and stays
        // a double, while 3.0 is written as 3.
        const qint64 i = value.toInteger();
        return double(i) == d ? Json(i) : Json(d);
    }
    case QJsonValue::String:
        return value.toString().toStdString();
    case QJsonValue::Array: {
        Json out = Json::array();
        for (const QJsonValue& v : value.toArray())
            out.push_back(ordered(v, order));
        return out;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        Json out = Json::object();
        for (const QString& key : order)
            if (const auto it = object.constFind(key); it != object.constEnd())
                out[key.toStdString()] = ordered(*it, order);
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            if (!order.contains(it.key()))
                out[it.key().toStdString()] = ordered(*it, order);
        return out;
    }
    default:
        return nullptr;
    }
}
// An id on one line of the log: quoted, its control characters escaped as in JSON.
QString printable(const QString& id)
{
    // QJsonDocument takes only an array or object at the top, so the id is wrapped in an array and
    // the two brackets are cut off again.
    const QByteArray json = QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}
} // namespace

// Shared by the queue and by every coroutine waiting for it, so the outcome can still be read
// after the queue has dropped the operation.
struct TrainingMirror::Operation {
    QString uid;
    QString id;
    std::optional<QJsonObject> data;  // none: a removal
    bool clear = false;               // the whole collection
    bool started = false;
    bool done = false;
    std::exception_ptr error;
    Completion completion;
};

TrainingMirror::TrainingMirror(QString collection, QString preferenceKey, QStringList memberOrder)
    : m_collection(std::move(collection)), m_key(std::move(preferenceKey)), m_memberOrder(std::move(memberOrder)),
      m_idle(std::make_unique<Completion>())
{
}

TrainingMirror::~TrainingMirror() = default;

void TrainingMirror::setTimeLimit(std::chrono::milliseconds limit)
{
    s_limit = limit;
}

std::chrono::milliseconds TrainingMirror::timeLimit()
{
    return s_limit;
}

// More than a getter: it also claims the local list for the user, which can swap the stored list.
// Read the list after this call, not before.
std::optional<QString> TrainingMirror::signedInUid()
{
    if (!CloudApp::isReady())
        return std::nullopt;
    const std::optional<CloudUser> user = CloudApp::auth().currentUser();
    if (!user || user->uid.isEmpty())
        return std::nullopt;
    claim(user->uid);
    return user->uid;
}

bool TrainingMirror::isValidId(const QString& id)
{
    return LocalPaths::isDocumentId(id);
}

QString TrainingMirror::owner() const
{
    return PreferenceStore::instance().getString(m_key + u"_owner"_s).value_or(QString());
}

QString TrainingMirror::documentPath(const QString& uid, const QString& id) const
{
    return u"users/"_s + uid + u'/' + m_collection + u'/' + id;
}

// ---------------------------------------------------------------- the local list

std::optional<QString> TrainingMirror::readText() const
{
    return PreferenceStore::instance().getString(m_key);
}

QJsonArray TrainingMirror::readArray(bool* readable) const
{
    if (readable)
        *readable = true;
    const std::optional<QString> text = readText();
    // A missing or empty text is an empty list and still counts as readable, so nothing is set
    // aside for it.
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        if (readable)
            *readable = false;
        return {};
    }
    return doc.array();
}

bool TrainingMirror::isTooLarge(const QJsonObject& record)
{
    // Measured in UTF-8 bytes of compact JSON; a record of exactly the limit still passes.
    return QJsonDocument(record).toJson(QJsonDocument::Compact).size() > kMaxRecordBytes;
}

void TrainingMirror::keepAside(const QJsonValue& value)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString key = m_key + u"_unreadable"_s;
    QJsonArray kept = QJsonDocument::fromJson(prefs.getString(key).value_or(QString()).toUtf8()).array();
    // Setting the same value aside twice keeps one copy, so repeated attempts on one broken value
    // do not make the list grow.
    if (kept.contains(value))
        return;
    kept.append(value);
    prefs.setString(key, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
    qCWarning(lcTraining).noquote() << "An unreadable entry of" << m_key << "is kept under" << key;
}

void TrainingMirror::writeArray(const QJsonArray& array)
{
    bool readable = true;
    readArray(&readable);
    // readArray() reports unreadable only when a non-empty text is present, so the dereference has
    // a value.
    if (!readable)
        keepAside(*readText());
    PreferenceStore::instance().setString(m_key, QString::fromUtf8(encode(array)));
}

QByteArray TrainingMirror::encode(const QJsonArray& array) const
{
    return QByteArray::fromStdString(ordered(array, m_memberOrder).dump());
}

void TrainingMirror::removeList()
{
    bool readable = true;
    readArray(&readable);
    if (!readable)
        keepAside(*readText());
    PreferenceStore::instance().remove(m_key);
}

// Going from account A to B, the list moves to "<key>_of_A", the one under "<key>_of_B" becomes
// the current list and that second key is dropped. With no previous owner the list stays where it
// is and only the owner is recorded.
void TrainingMirror::claim(const QString& uid)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString ownerKey = m_key + u"_owner"_s;
    const QString previous = owner();
    if (previous == uid)
        return;
    // One write: a failure or a kill leaves the hand-over either done or not begun.
    QList<std::pair<QString, std::optional<QString>>> changes;
    if (!previous.isEmpty()) {
        // The list is the previous account's: it waits for that account's next sign-in.
        const QString mine = m_key + u"_of_"_s + uid;
        if (const std::optional<QString> text = readText())
            changes.append({m_key + u"_of_"_s + previous, *text});
        changes.append({m_key, prefs.getString(mine)});
        changes.append({mine, std::nullopt});
    }
    changes.append({ownerKey, uid});
    prefs.update(changes);
    // The marks speak of ids in the list just set aside. They are cleared only after the update,
    // so an exception there leaves them matching the list that is still current.
    if (!previous.isEmpty())
        m_unsent.clear();
    // Called last, so the store's override finds the new owner and list already in place.
    claimed(previous, uid);
}

void TrainingMirror::forgetAccount(const QString& uid)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString ownerKey = m_key + u"_owner"_s;
    const QString removalsKey = m_key + u"_removals"_s;
    QList<std::pair<QString, std::optional<QString>>> changes{{m_key + u"_of_"_s + uid, std::nullopt}};
    // The current list and the marks in memory go only if this account owns them; otherwise
    // another account is using them and just the set-aside list is dropped.
    if (prefs.getString(ownerKey) == uid) {
        changes.append({m_key, std::nullopt});
        changes.append({ownerKey, std::nullopt});
        m_unsent.clear();
        m_removals.clear();
    }
    // Its cloud space is gone with it: nothing is left to remove there.
    const QJsonArray removals = QJsonDocument::fromJson(prefs.getString(removalsKey).value_or(QString()).toUtf8()).array();
    QJsonArray others;
    for (const QJsonValue& v : removals)
        if (v.toObject().value(u"uid"_s).toString() != uid)
            others.append(v);
    // The key goes when no entry is left, is rewritten when some were filtered out, and is left
    // alone when none belonged to this account.
    if (others.isEmpty())
        changes.append({removalsKey, std::nullopt});
    else if (others.size() != removals.size())
        changes.append({removalsKey, QString::fromUtf8(QJsonDocument(others).toJson(QJsonDocument::Compact))});
    prefs.update(changes);
}

// ---------------------------------------------------------------- the cloud queue

void TrainingMirror::keepRemoval(const QString& uid, const QString& id, bool pending)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString key = m_key + u"_removals"_s;
    const QJsonArray kept = QJsonDocument::fromJson(prefs.getString(key).value_or(QString()).toUtf8()).array();
    const QJsonObject entry{{u"uid"_s, uid}, {u"id"_s, id}};
    // Already in the wanted state, present or absent, so the preferences are not written.
    if (kept.contains(entry) == pending)
        return;
    QJsonArray next;
    for (const QJsonValue& v : kept)
        if (v != entry)
            next.append(v);
    if (pending)
        next.append(entry);
    // A failed write here is only logged: the removal still runs from the queue in this session,
    // but a restart would not take it up again.
    try {
        if (next.isEmpty())
            prefs.remove(key);
        else
            prefs.setString(key, QString::fromUtf8(QJsonDocument(next).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& e) {
        qCWarning(lcTraining).noquote() << "A pending cloud removal could not be kept:" << e.what();
    }
}

void TrainingMirror::resumeRemovals(const QString& uid)
{
    const QString key = m_key + u"_removals"_s;
    const QJsonArray kept =
        QJsonDocument::fromJson(PreferenceStore::instance().getString(key).value_or(QString()).toUtf8()).array();
    // Entries of other accounts are left for their own sign-in. Queueing one again finds its
    // stored entry already there, and that entry stays until the cloud confirms the removal.
    for (const QJsonValue& v : kept) {
        const QJsonObject entry = v.toObject();
        if (entry.value(u"uid"_s).toString() != uid)
            continue;
        const QString id = entry.value(u"id"_s).toString();
        if (id.isEmpty())
            cloudClearLater(uid);
        else if (isValidId(id))
            cloudRemoveLater(uid, id);
    }
}

// Marks the id, records or cancels the stored removal, then queues the work and starts the drain
// if none is running. A write after a removal lifts the removal mark, since otherwise a snapshot
// would drop the new item.
std::shared_ptr<TrainingMirror::Operation> TrainingMirror::enqueue(const QString& uid, const QString& id,
                                                                   std::optional<QJsonObject> data, bool clear)
{
    if (!clear) {
        m_unsent.insert(id);
        if (data)
            m_removals.remove(id);
        else
            m_removals.insert(id);
    }
    keepRemoval(uid, id, !data);
    // A write of the same document still waiting takes the newer content.
    if (data && !m_queue.empty()) {
        const std::shared_ptr<Operation>& last = m_queue.back();
        // Only the last operation can be merged into, so the order between documents holds: A, A
        // becomes one write, but A, B, A stays three. A started one has already handed over its
        // data. Both callers then wait on the same operation.
        if (!last->started && last->data && last->uid == uid && last->id == id) {
            last->data = std::move(data);
            return last;
        }
    }
    auto op = std::make_shared<Operation>();
    op->uid = uid;
    op->id = id;
    op->data = std::move(data);
    op->clear = clear;
    m_queue.push_back(op);
    // The coroutine runs at once up to its first suspension, so an operation that fails
    // immediately may already be done when this returns. A running drain picks the new entry up by
    // itself.
    if (!m_draining)
        drain();
    return op;
}

// The operation stays at the front of the queue while it runs and is popped afterwards. A failure
// is stored in it and the loop goes on, so one bad document does not block those behind it.
QCoro::Task<> TrainingMirror::drain()
{
    m_draining = true;
    while (!m_queue.empty()) {
        std::shared_ptr<Operation> op = m_queue.front();
        op->started = true;
        try {
            // Without a cloud the operation fails instead of holding up the queue; its marks and
            // any stored removal remain for a later attempt.
            if (!CloudApp::isReady())
                throw DocumentError(u"unavailable"_s, u"No cloud"_s);
            CloudDocuments& docs = CloudApp::documents();
            const QString path = documentPath(op->uid, op->id);
            if (op->clear) {
                const QList<DocumentSnapshot> all =
                    co_await withTimeout(docs.query(u"users/"_s + op->uid + u'/' + m_collection, {}), s_limit);
                // One failed removal ends the whole clear as failed, and the stored entry then
                // makes the next sign-in start it again.
                for (const DocumentSnapshot& doc : all)
                    co_await withTimeout(docs.remove(doc.path), s_limit);
            } else if (op->data)
                co_await withTimeout(docs.set(path, *op->data, true), s_limit);
            else
                co_await withTimeout(docs.remove(path), s_limit);
        } catch (const std::exception& e) {
            op->error = std::current_exception();
            // Retried at the next sync; the local item stays until then.
            const char* what = op->clear ? "Clearing" : op->data ? "Cloud write of" : "Cloud removal in";
            qCWarning(lcTraining).noquote() << what << m_collection << "failed:" << e.what() << "- document id:"
                                            << printable(op->id);
        } catch (...) {
            op->error = std::current_exception();
        }
        m_queue.pop_front();
        // With a write of A finished and a removal of A still queued, A must stay marked, as the
        // cloud does not hold the latest state yet.
        const bool newerQueued = std::any_of(m_queue.begin(), m_queue.end(), [&](const auto& o) { return o->id == op->id; });
        if (!op->error && !newerQueued && !op->clear) {
            m_unsent.remove(op->id);
            m_removals.remove(op->id);
        }
        // A clear passes here too: its entry has the empty id.
        if (!op->error && !op->data && !newerQueued)
            keepRemoval(op->uid, op->id, false);
        // Set before the signal, so that anyone who starts waiting later does not wait for a
        // signal already sent. A waiter woken here may queue more work, which the loop takes since
        // m_draining is still true.
        op->done = true;
        emit op->completion.done();
    }
    // Lowered before the signal because idle() tests it again on waking.
    m_draining = false;
    emit m_idle->done();
}

// Holds its own reference, so the completion object outlives the queue entry while the coroutine
// is suspended. Each waiter gets the stored exception rethrown.
QCoro::Task<> TrainingMirror::wait(std::shared_ptr<Operation> op)
{
    if (!op->done)
        co_await qCoro(&op->completion, &Completion::done);
    if (op->error)
        std::rethrow_exception(op->error);
}

QCoro::Task<> TrainingMirror::cloudSet(QString uid, QString id, QJsonObject data)
{
    co_await wait(enqueue(uid, id, std::move(data)));
}

QCoro::Task<> TrainingMirror::cloudSetAll(QString uid, QList<std::pair<QString, QJsonObject>> documents)
{
    std::vector<std::shared_ptr<Operation>> ops;
    for (auto& [id, data] : documents)
        ops.push_back(enqueue(uid, id, std::move(data)));
    std::exception_ptr first;
    // Waits for every operation even after a failure; the exception kept is the first in the order
    // of the documents.
    for (const std::shared_ptr<Operation>& op : ops) {
        try {
            co_await wait(op);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

QCoro::Task<> TrainingMirror::cloudRemove(QString uid, QString id)
{
    co_await wait(enqueue(uid, id, std::nullopt));
}

namespace {
// The queue has logged a failure already.
QCoro::Task<> ignoreFailure(QCoro::Task<> task)
{
    // The task was taken by value, so it lives in this coroutine until it ends, although the
    // caller drops the returned task.
    try {
        co_await std::move(task);
    } catch (...) {
    }
}
} // namespace

void TrainingMirror::cloudSetLater(const QString& uid, const QString& id, const QJsonObject& data)
{
    // cloudSet() runs up to its first wait before returning, so the item is queued and marked
    // unsent by the time the caller goes on. It takes its arguments by value, so the caller's
    // references need not last.
    ignoreFailure(cloudSet(uid, id, data));
}

void TrainingMirror::cloudRemoveLater(const QString& uid, const QString& id)
{
    ignoreFailure(cloudRemove(uid, id));
}

void TrainingMirror::cloudClearLater(const QString& uid)
{
    // Goes in with an empty id and sets no mark on single items.
    ignoreFailure(wait(enqueue(uid, {}, std::nullopt, true)));
}

// Reads past the queue, so writes still waiting there may not show in the result. It throws when
// there is no cloud, which keeps that case apart from an empty collection.
QCoro::Task<QList<DocumentSnapshot>> TrainingMirror::fetchAll(QString uid)
{
    if (!CloudApp::isReady())
        throw DocumentError(u"unavailable"_s, u"No cloud"_s);
    co_return co_await withTimeout(CloudApp::documents().query(u"users/"_s + uid + u'/' + m_collection, {}), s_limit);
}

QCoro::Task<> TrainingMirror::idle()
{
    // A loop, since new work may have started the drain again before this coroutine wakes.
    while (m_draining)
        co_await qCoro(m_idle.get(), &Completion::done);
}

// ---------------------------------------------------------------- the live mirror

void TrainingMirror::ensureStarted()
{
    // Nothing is remembered when the cloud is not ready, so a later call can still connect.
    if (!CloudApp::isReady())
        return;
    CloudAuth* auth = &CloudApp::auth();
    if (m_auth == auth)
        return;
    // A different client has replaced the one followed so far; without this, sign-ins on the old
    // one would still reach the mirror.
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    connect(auth, &CloudAuth::authStateChanged, this, [this] { onAuthChanged(); });
    // The present state counts as a change.
    onAuthChanged();
}

void TrainingMirror::stopListening()
{
    m_listener.reset();
}

void TrainingMirror::listen(const QString& uid)
{
    // Assigning destroys the previous listener, so at most one collection is followed.
    m_listener = CloudApp::documents().listenCollection(u"users/"_s + uid + u'/' + m_collection, {});
    connect(m_listener.get(), &CollectionListener::snapshot, this, [this](const QList<DocumentSnapshot>& docs) {
        // An exception must not leave a slot through Qt's signal delivery. The listener stays
        // connected, so the next snapshot gets its turn.
        try {
            applySnapshot(docs);
        } catch (const std::exception& e) {
            qCInfo(lcTraining).noquote() << "A snapshot of" << m_collection << "is dropped:" << e.what();
        }
    });
}

QCoro::Task<> TrainingMirror::onAuthChanged()
{
    // Numbers this run so that it can tell, after its wait, whether a newer one has begun.
    const quint64 generation = ++m_authGeneration;
    // Must come before signedInUid(), which may swap the list: a snapshot of the old account would
    // otherwise be merged into the new one's items.
    stopListening();
    const std::optional<QString> uid = signedInUid();
    if (!uid)
        co_return;
    // Queued before listening starts, so the ids are marked again and the first snapshot does not
    // bring back items whose removal is still pending.
    resumeRemovals(*uid);
    try {
        // A failed push does not stop the run: the mirror still goes on to listen.
        co_await pushLocal(*uid);
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "Pushing the local" << m_collection << "failed:" << e.what();
    }
    // Another sign-in or sign-out came meanwhile: it has its own turn.
    if (generation != m_authGeneration || signedInUid() != uid)
        co_return;
    try {
        listen(*uid);
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "Listening to" << m_collection << "failed:" << e.what();
    }
}
