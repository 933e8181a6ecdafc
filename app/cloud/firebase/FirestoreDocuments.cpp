// The documents of a cloud project: each operation checked, and each write shown in the
// listeners from its call on, over the transport, writes, queries and listeners beside it.
#include "FirestoreDocuments.h"

#include "FirestoreListener.h"
#include "FirestorePendingWrites.h"
#include "FirestoreQueries.h"
#include "FirestoreTransport.h"
#include "FirestoreWrites.h"
#include "cloud/CloudAuth.h"
#include "cloud/ServerTime.h"
#include "cloud/local/LocalPaths.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace Firestore;

namespace {

// Checks the arguments of each operation before anything is sent or shown, then hands reads to the
// transport and queries, and writes to written(), which pairs the request with an entry in the
// shared pending writes.
class FirestoreDocuments final : public CloudDocuments {
public:
    explicit FirestoreDocuments(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    QCoro::Task<DocumentSnapshot> get(QString path) override
    {
        // Called only for its check: a bad path throws here, before any request.
        LocalPaths::documentSegments(path);
        co_return (co_await readDocument(m_shared, path)).snapshot;
    }

    QCoro::Task<> set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields) override
    {
        LocalPaths::documentSegments(path);
        const QList<QStringList> serverTimes = ServerTime::take(path, data, serverTimeFields);
        // Roles in a user document cannot be written from here. A replace without them is still
        // allowed, and applyWrite() then keeps the known roles in the listeners' view.
        if (isUserDocument(path) && data.contains(u"roles"_s))
            throw rolesRefused();
        const PendingWrite::Kind kind = merge ? PendingWrite::Kind::Merge : PendingWrite::Kind::Replace;
        if (serverTimes.isEmpty()) {
            // The closure holds the shared state and the arguments by value, so the request does
            // not depend on this object while it is under way.
            const std::function<QCoro::Task<>()> send = [s = m_shared, path, data, merge] { return sendSet(s, path, data, merge); };
            co_await written(path, kind, data, send);
            co_return;
        }
        // Until a read brings the service's time, the listeners show this machine's clock.
        const QJsonObject shown = ServerTime::stamped(data, serverTimes, ServerTime::now());
        // The request gets the unstamped data and the list of server-time fields; the copy stamped
        // with the local clock goes only to the listeners.
        const std::function<QCoro::Task<>()> send = [s = m_shared, path, data, merge, serverTimes] {
            return commitSet(s, path, data, merge, serverTimes);
        };
        co_await written(path, kind, shown, send);
    }

    QCoro::Task<> update(QString path, QJsonObject fields) override
    {
        LocalPaths::documentSegments(path);
        // An empty segment makes a path invalid: "a..b", ".a", "a." and the empty key are all
        // refused.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().split(u'.').contains(QString()))
                throw failure(u"invalid-argument"_s, u"Invalid field path: \""_s + it.key() + u"\""_s);
        // Both the whole field and paths into it are refused, such as "roles" and "roles.admin"; a
        // field named "rolesNote" passes.
        if (isUserDocument(path))
            for (const QString& key : fields.keys())
                if (key == u"roles"_s || key.startsWith(u"roles."_s))
                    throw rolesRefused();
        const PendingWrite::Kind kind = PendingWrite::Kind::Update;
        const std::function<QCoro::Task<>()> send = [s = m_shared, path, fields] { return sendUpdate(s, path, fields); };
        co_await written(path, kind, fields, send);
    }

    QCoro::Task<> remove(QString path) override
    {
        LocalPaths::documentSegments(path);
        const PendingWrite::Kind kind = PendingWrite::Kind::Delete;
        const QJsonObject none;
        const std::function<QCoro::Task<>()> send = [s = m_shared, path] { return removeRemote(s, path); };
        co_await written(path, kind, none, send);
    }

    QCoro::Task<QList<DocumentSnapshot>> query(QString collection, CollectionQuery query) override
    {
        LocalPaths::collectionSegments(collection);
        co_return co_await readCollection(m_shared, collection, query);
    }

    std::unique_ptr<DocumentListener> listenDocument(QString path) override
    {
        // The path is not checked here. The listener's first read checks it, so a bad one arrives
        // through the failed signal instead of as an exception.
        return Firestore::documentListener(m_shared, path);
    }

    std::unique_ptr<CollectionListener> listenCollection(QString collection, CollectionQuery query) override
    {
        return Firestore::collectionListener(m_shared, collection, query);
    }

private:
    // The write shows in the listeners from now on; a refused one goes again.
    QCoro::Task<> written(QString path, PendingWrite::Kind kind, QJsonObject data, std::function<QCoro::Task<>()> send)
    {
        // This object may be destroyed while the request is awaited, so the code after the await
        // uses this local pointer and not m_shared.
        const std::shared_ptr<Shared> s = m_shared;
        // The entry is added before the request starts, so the listeners can show the write
        // without waiting for the service.
        const quint64 seq = s->addWrite(path, kind, data);
        try {
            co_await send();
        } catch (...) {
            // Removes the entry and notifies the touched listeners, which drop the change from
            // their view and read again; the caller still gets the error.
            s->endWrite(seq, false);
            throw;
        }
        // The entry is stamped, not removed: until each listener has a read that started after
        // this answer, dropping it could make the old data show again.
        s->endWrite(seq, true);
    }

    std::shared_ptr<Shared> m_shared;
};

} // namespace

std::unique_ptr<CloudDocuments> createFirestoreDocuments(QUrl base, QString projectId, CloudAuth* auth, FirestoreTimings timings)
{
    // One Shared per call: listeners see only the pending writes made through the same documents
    // object, and a listener may outlive that object because it holds Shared too.
    auto shared = std::make_shared<Shared>();
    shared->base = std::move(base);
    shared->projectId = std::move(projectId);
    shared->auth = auth;
    shared->timings = timings;
    return std::make_unique<FirestoreDocuments>(std::move(shared));
}
