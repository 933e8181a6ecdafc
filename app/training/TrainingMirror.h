#pragma once
#include "cloud/CloudDocuments.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class CloudAuth;
class Completion;

// What the training stores share: one local list under a preference key, mirrored to
// users/<uid>/<collection>/<id> while someone is signed in.
//
// - The local list belongs to the account that last signed in: at the sign-in of another
//   account it is set aside for its owner and the newcomer gets back the list set aside for
//   it (or none). A list made while nobody had ever signed in is adopted.
// - Cloud writes of a store go through one queue, in order, each with a time limit; a write
//   still queued for a document takes the newer data instead of queueing again.
// - A stored value that cannot be read is kept under "<key>_unreadable" before a write
//   replaces it.
class TrainingMirror : public QObject {
    Q_OBJECT
public:
    // `memberOrder`: the order in which the members of the stored objects are written, at every
    // depth (members it does not name come after, in name order).
    TrainingMirror(QString collection, QString preferenceKey, QStringList memberOrder);
    ~TrainingMirror() override;

    const QString& preferenceKey() const { return m_key; }

    // The signed-in user (the local list is then theirs), or none.
    std::optional<QString> signedInUid();
    // Whether `id` can name one document of the user's collection (any id the cloud accepts).
    static bool isValidId(const QString& id);
    // The account the local list belongs to (empty: nobody has signed in yet).
    QString owner() const;

    // The stored array; `readable` false when the value is there but is not a JSON array.
    QJsonArray readArray(bool* readable = nullptr) const;
    std::optional<QString> readText() const;
    void writeArray(const QJsonArray& array);
    // The array as compact JSON text, members in the store's order.
    QByteArray encode(const QJsonArray& array) const;
    void removeList();
    // Keeps `value` (an element or text that could not be read) under "<key>_unreadable".
    void keepAside(const QJsonValue& value);
    // The account was deleted: what is kept here for it (its list, the list set aside for it,
    // its ownership, its pending cloud removals) goes, in one write.
    virtual void forgetAccount(const QString& uid);

    // The largest record a store reads: the largest document the cloud database holds.
    static constexpr qsizetype kMaxRecordBytes = 1024 * 1024;
    static bool isTooLarge(const QJsonObject& record);

    // Queued cloud work; each throws on failure or when its time is up.
    QCoro::Task<> cloudSet(QString uid, QString id, QJsonObject data);
    QCoro::Task<> cloudRemove(QString uid, QString id);
    // Queues a write of every document at once, then waits for them all: each one counts as
    // on its way (its local item is kept) until confirmed, even when an earlier one fails.
    // Throws the first failure.
    QCoro::Task<> cloudSetAll(QString uid, QList<std::pair<QString, QJsonObject>> documents);
    // The same, started without waiting. Every failure is logged by the queue; the item stays
    // unsent until a later write of it succeeds.
    void cloudSetLater(const QString& uid, const QString& id, const QJsonObject& data);
    void cloudRemoveLater(const QString& uid, const QString& id);
    // Removes every document of the user's collection, after the writes queued before it.
    void cloudClearLater(const QString& uid);
    QCoro::Task<QList<DocumentSnapshot>> fetchAll(QString uid);
    // Completes when the queue is empty.
    QCoro::Task<> idle();

    // Ids whose local state the cloud may not hold yet: a write queued, running or failed.
    bool isUnsent(const QString& id) const { return m_unsent.contains(id); }
    bool isRemovalPending(const QString& id) const { return m_removals.contains(id); }

    // Follows the cloud's sign-ins (once per authentication client).
    void ensureStarted();
    void stopListening();
    void listen(const QString& uid);

    static void setTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds timeLimit();

signals:
    // One local change made by the store.
    void changed();

protected:
    // Writes the local list to the signed-in user's collection before listening.
    virtual QCoro::Task<> pushLocal(QString uid) = 0;
    // One live snapshot of the collection.
    virtual void applySnapshot(const QList<DocumentSnapshot>& documents) = 0;
    // The local list has just become `uid`'s (the list of nobody's was adopted when
    // `previous` is empty).
    virtual void claimed(const QString& previous, const QString& uid) { Q_UNUSED(previous) Q_UNUSED(uid) }

private:
    struct Operation;
    QCoro::Task<> onAuthChanged();
    QCoro::Task<> drain();
    std::shared_ptr<Operation> enqueue(const QString& uid, const QString& id, std::optional<QJsonObject> data,
                                       bool clear = false);
    QCoro::Task<> wait(std::shared_ptr<Operation> op);
    void claim(const QString& uid);
    // Cloud removals not done yet, kept under "<key>_removals" so that a restart takes them up
    // again (an empty id: the whole collection).
    void keepRemoval(const QString& uid, const QString& id, bool pending);
    void resumeRemovals(const QString& uid);
    QString documentPath(const QString& uid, const QString& id) const;

    QString m_collection;
    QString m_key;
    QStringList m_memberOrder;
    QPointer<CloudAuth> m_auth;
    std::unique_ptr<CollectionListener> m_listener;
    quint64 m_authGeneration = 0;
    std::deque<std::shared_ptr<Operation>> m_queue;
    bool m_draining = false;
    std::unique_ptr<Completion> m_idle;
    QSet<QString> m_unsent;
    QSet<QString> m_removals;
};
