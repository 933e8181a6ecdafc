#pragma once
#include "CloudError.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One document as read: its path ("users/abc"), id ("abc") and, when it exists, its fields.
struct DocumentSnapshot {
    QString path;
    QString id;
    bool exists = false;
    QJsonObject data;
};

// A refusal or failure of the document store: a code ("permission-denied", "not-found",
// "invalid-argument", "unavailable") and a message.
class DocumentError : public CloudError {
public:
    using CloudError::CloudError;
    // Passing failures (the store is unreachable) are worth retrying; refusals are not.
    bool isTransient() const { return code() == QStringLiteral("unavailable"); }
};

// The documents of a collection, with the filter and limit the screens use.
struct CollectionQuery {
    QString orderBy;                  // a field; empty: by id
    bool descending = false;
    std::optional<QString> startAt;   // range on orderBy (text values): >= startAt
    std::optional<QString> endAt;     // <= endAt
    int limit = 0;                    // 0: no limit
};

// A live subscription: the first snapshot arrives soon after it starts, then one per change,
// until it is destroyed. A passing failure keeps the last snapshot and retries; a refusal or
// unreadable data ends it with failed().
class DocumentListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void snapshot(const DocumentSnapshot& document);
    void failed(const QString& code, const QString& message);
};

class CollectionListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void snapshot(const QList<DocumentSnapshot>& documents);
    void failed(const QString& code, const QString& message);
};

// The cloud's document database. Paths alternate collection and document ids:
// "users/<uid>", "users/<uid>/dossiers/<id>".
class CloudDocuments {
public:
    virtual ~CloudDocuments() = default;

    virtual QCoro::Task<DocumentSnapshot> get(QString path) = 0;
    // merge: fields are merged into the existing document (maps deeply); else it is replaced.
    // serverTimeFields: fields (dotted paths, "meta.at") that get the store's time of the write,
    // as the text ServerTime describes, in place of any value `data` holds there; readers see
    // one form on every backend. A field below a value that is not a map, or named twice, is
    // refused ("invalid-argument"), as is any on users/<uid>.
    virtual QCoro::Task<> set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields = {}) = 0;
    // Updates the given fields of an existing document ("not-found" when it does not exist).
    // A null value stores null.
    virtual QCoro::Task<> update(QString path, QJsonObject fields) = 0;
    virtual QCoro::Task<> remove(QString path) = 0;
    virtual QCoro::Task<QList<DocumentSnapshot>> query(QString collection, CollectionQuery query) = 0;

    virtual std::unique_ptr<DocumentListener> listenDocument(QString path) = 0;
    virtual std::unique_ptr<CollectionListener> listenCollection(QString collection, CollectionQuery query) = 0;
};

Q_DECLARE_METATYPE(DocumentSnapshot)
