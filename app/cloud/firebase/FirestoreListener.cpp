// The listeners of documents and collections: polled reads with the pending writes on top.
#include "FirestoreListener.h"

#include "FirestoreQueries.h"
#include "FirestoreTransport.h"
#include "cloud/CloudAuth.h"
#include "cloud/local/LocalPaths.h"
#include "core/Logging.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Doubles the wait for each further failure up to maxRetry. With the defaults, 1 failure waits 1
// s, 2 wait 2 s, 9 wait 256 s and 10 wait 300 s, since 512 s is capped. The loop ends once the cap
// is reached, so a long run of failures cannot overflow the delay.
std::chrono::milliseconds FirestoreTimings::retryDelay(int failures) const
{
    std::chrono::milliseconds delay = firstRetry;
    for (int i = 1; i < failures && delay < maxRetry; ++i)
        delay *= 2;
    return std::min(delay, maxRetry);
}

namespace Firestore {

namespace {

bool same(const DocumentSnapshot& a, const DocumentSnapshot& b)
{
    return a.path == b.path && a.exists == b.exists && a.data == b.data;
}

// Order counts: the same documents in another order are a change. Lists of different lengths are
// never the same.
bool same(const QList<DocumentSnapshot>& a, const QList<DocumentSnapshot>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return same(x, y); });
}

// The reads of the listeners; a bad path ends the listener on its first read.
QCoro::Task<DocumentSnapshot> listenedDocument(std::shared_ptr<Shared> s, QString path)
{
    // The check runs inside the coroutine, so its exception surfaces at the await in poll() and
    // not in the caller that made the listener.
    LocalPaths::documentSegments(path);
    co_return (co_await readDocument(s, path)).snapshot;
}

QCoro::Task<QList<DocumentSnapshot>> listenedCollection(std::shared_ptr<Shared> s, QString collection, CollectionQuery query)
{
    LocalPaths::collectionSegments(collection);
    co_return co_await readCollection(s, collection, query);
}

// One live read: it reads soon after it is made, then every poll interval, at once after an
// answered write of the program that touches it, and after the signed-in user changes; a
// passing failure keeps the last snapshot and tries again later and later; a refusal ends it.
template <typename Base, typename Result>
class FirestoreListener final : public Base, public Watch {
public:
    using Read = std::function<QCoro::Task<Result>()>;
    // The view with the pending writes; none while it cannot be told without the service.
    using Overlay = std::function<std::optional<Result>(const Result&, const QList<PendingWrite>&)>;
    using Touches = std::function<bool(const QString&)>;

    FirestoreListener(std::shared_ptr<Shared> shared, Read read, Overlay overlay, Touches touches)
        : m_shared(std::move(shared)), m_read(std::move(read)), m_overlay(std::move(overlay)), m_touches(std::move(touches))
    {
        // Writes answered before now will be in the first read, so this listener neither overlays
        // them nor makes collect() keep them.
        m_base = m_shared->ackStamp;
        m_shared->watches.push_back(this);
        // Single shot, because the next wait is chosen only when a read has ended; reads of one
        // listener never overlap.
        m_timer.setSingleShot(true);
        // The waits between reads are never shorter than asked (a coarse timer may end them 5 % early).
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        if (CloudAuth* auth = m_shared->auth.data())
            QObject::connect(auth, &CloudAuth::authStateChanged, this, [this] { readSoon(); });
        // The read starts from the event loop, which gives the caller time to connect to the
        // signals first.
        readSoon();
    }

    ~FirestoreListener() override
    {
        // Shared holds plain pointers, so this one must be gone before the object is.
        std::erase(m_shared->watches, static_cast<Watch*>(this));
        // This listener may have been the last one holding back answered writes.
        m_shared->collect();
    }

    bool touches(const QString& documentPath) const override { return m_touches(documentPath); }
    quint64 baseStamp() const override { return m_base; }

    // Publishes from the event loop and not at once: it is called while Shared walks its list of
    // watches, and a slot that destroyed a listener there would leave a dangling pointer in that
    // walk. Several changes in one turn also give a single snapshot.
    void localChange() override
    {
        if (m_publishQueued || m_stopped)
            return;
        m_publishQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_publishQueued = false;
            publish();
        });
    }

    void writeAnswered() override { readSoon(); }

private:
    // Restarting the timer at 0 replaces a running poll or retry wait. A read already under way
    // may have missed the change, so another is only noted and follows when it succeeds.
    void readSoon()
    {
        if (m_stopped)
            return;
        if (m_reading)
            m_readAgain = true;
        else
            m_timer.start(0);
    }

    QCoro::Task<> poll()
    {
        if (m_stopped)
            co_return;
        if (m_reading) {
            m_readAgain = true;
            co_return;
        }
        m_reading = true;
        m_readAgain = false;
        // The listener may be destroyed during the await; no member may be touched afterwards
        // until this has been tested.
        const QPointer<QObject> alive(this);
        // Taken before the read, as the answer may not contain writes answered while it runs. If
        // the stamp is 4 at the start and a write gets 5 meanwhile, m_base becomes 4 and that
        // write stays in the overlay until the next read.
        const quint64 stamp = m_shared->ackStamp;
        std::optional<Result> result;
        std::optional<DocumentError> error;
        try {
            result = co_await m_read();
        } catch (const DocumentError& e) {
            error = e;
        } catch (const std::exception& e) {
            error = DocumentError(u"internal"_s, QString::fromUtf8(e.what()));
        }
        if (!alive)
            co_return;
        m_reading = false;
        if (m_stopped)
            co_return;
        if (result) {
            m_server = std::move(*result);
            m_hasServer = true;
            // Must be set before collect() and publish(), which both go by it: the first to drop
            // writes this read covers, the second to choose those still to be laid on top.
            m_base = stamp;
            m_failures = 0;
            m_shared->collect();
            publish();
            m_timer.start(m_readAgain ? 0ms : m_shared->timings.pollInterval);
        } else if (error->isTransient()) {
            ++m_failures;
            qCInfo(lcCloud).noquote() << "documents: a listener will read again after" << error->message();
            // The count goes back to 0 only after a successful read, so the waits keep growing
            // over failures in a row.
            m_timer.start(m_shared->timings.retryDelay(m_failures));
        } else {
            // Final: readSoon(), poll() and publish() return at once from now on, so a later
            // sign-in does not revive the listener.
            m_stopped = true;
            m_timer.stop();
            emit this->failed(error->code(), error->message());
        }
    }

    void publish()
    {
        // Nothing is shown before the first successful read, since the pending writes need a
        // server state to be applied to.
        if (!m_hasServer || m_stopped)
            return;
        std::optional<Result> view = m_overlay(m_server, m_shared->writesAfter(m_base));
        // Without a view the last snapshot stands. m_published lets the first snapshot out even
        // when it equals the default m_last, as an empty collection does.
        if (!view || (m_published && same(*view, m_last)))
            return;
        m_last = *view;
        m_published = true;
        emit this->snapshot(m_last);
    }

    std::shared_ptr<Shared> m_shared;
    Read m_read;
    Overlay m_overlay;
    Touches m_touches;
    QTimer m_timer;
    // The last read as it came, without pending writes; each publish starts from it again, so a
    // refused write leaves no trace.
    Result m_server{};
    Result m_last{};
    // The ackStamp at the start of the last successful read; answered writes up to it are taken to
    // be in m_server.
    quint64 m_base = 0;
    int m_failures = 0;
    bool m_hasServer = false;
    bool m_published = false;
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_publishQueued = false;
    bool m_stopped = false;
};

} // namespace

std::unique_ptr<DocumentListener> documentListener(std::shared_ptr<Shared> s, QString path)
{
    return std::make_unique<FirestoreListener<DocumentListener, DocumentSnapshot>>(
        s,
        [s, path] { return listenedDocument(s, path); },
        [](const DocumentSnapshot& server, const QList<PendingWrite>& writes) -> std::optional<DocumentSnapshot> {
            return withWrites(server, writes);
        },
        [path](const QString& documentPath) { return documentPath == path; });
}

// Touched only by documents whose parent is this collection, not by those in collections nested
// below them. Unlike the document overlay, this one can have no view to give.
std::unique_ptr<CollectionListener> collectionListener(std::shared_ptr<Shared> s, QString collection, CollectionQuery query)
{
    return std::make_unique<FirestoreListener<CollectionListener, QList<DocumentSnapshot>>>(
        s,
        [s, collection, query] { return listenedCollection(s, collection, query); },
        [collection, query](const QList<DocumentSnapshot>& server,
                            const QList<PendingWrite>& writes) -> std::optional<QList<DocumentSnapshot>> {
            return withWrites(collection, query, server, writes);
        },
        [collection](const QString& documentPath) { return LocalPaths::parentOf(documentPath) == collection; });
}

} // namespace Firestore
