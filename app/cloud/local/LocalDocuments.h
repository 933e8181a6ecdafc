#pragma once
#include "cloud/CloudDocuments.h"

#include <QPointer>
#include <memory>

class LocalAuth;
class LocalStore;

// The document store of the local cloud: JSON documents in the database, read and written as
// the signed-in user of `auth` under the access rules (LocalRules). Every operation runs one
// event-loop turn after its call, as the user signed in at the call. Listeners re-read after
// every committed write that touches them (writes made together give one snapshot), retry a
// busy database after a short delay, and re-check their access when the user changes.
// Besides the codes of DocumentError, unreadable stored data fails with "data-loss".
class LocalDocuments : public CloudDocuments {
public:
    LocalDocuments(std::shared_ptr<LocalStore> store, LocalAuth* auth);

    QCoro::Task<DocumentSnapshot> get(QString path) override;
    // Server-time fields get this machine's UTC clock at the write, in ServerTime's text form.
    QCoro::Task<> set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields = {}) override;
    // Keys may be dotted field paths ("a.b"), like the cloud's updates.
    QCoro::Task<> update(QString path, QJsonObject fields) override;
    QCoro::Task<> remove(QString path) override;
    // Ordered by the field (by id when none; documents without the field are left out), ties
    // by id; startAt/endAt keep the text values in the range.
    QCoro::Task<QList<DocumentSnapshot>> query(QString collection, CollectionQuery query) override;

    std::unique_ptr<DocumentListener> listenDocument(QString path) override;
    std::unique_ptr<CollectionListener> listenCollection(QString collection, CollectionQuery query) override;

    static constexpr int kRetryDelayMs = 500;

private:
    std::shared_ptr<LocalStore> m_store;
    QPointer<LocalAuth> m_auth;
};
