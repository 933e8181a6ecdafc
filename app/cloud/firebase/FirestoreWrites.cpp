// The writes as the document service takes them: sets, commits, updates and removals.
#include "FirestoreWrites.h"

#include "FirestoreTransport.h"
#include "FirestoreValues.h"
#include "cloud/local/LocalJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace Firestore {

bool isUserDocument(const QString& path)
{
    const QStringList segments = path.split(u'/');
    return segments.size() == 2 && segments.at(0) == u"users"_s;
}

DocumentError rolesRefused()
{
    return failure(u"permission-denied"_s, u"Missing or insufficient permissions."_s);
}

namespace {

constexpr int kReplaceTries = 3;

Query precondition(bool exists)
{
    return Query{{u"currentDocument.exists"_s, exists ? u"true"_s : u"false"_s}};
}

void addMask(Query& query, const QStringList& fieldPaths)
{
    for (const QString& p : fieldPaths)
        query.append({u"updateMask.fieldPaths"_s, p});
}

QCoro::Task<> patch(std::shared_ptr<Shared> s, QString path, QJsonObject data, Query query)
{
    QJsonObject body;
    body.insert(u"fields"_s, FirestoreValues::toFields(data));
    const QByteArray method("PATCH");
    const QString verb;
    co_await call(s, method, path, query, body, verb);
}

void leafPaths(const QJsonObject& data, const QStringList& prefix, QStringList& out)
{
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QStringList segments = prefix + QStringList{it.key()};
        if (it->isObject() && !it->toObject().isEmpty())
            leafPaths(it->toObject(), segments, out);
        else
            out.append(FirestoreValues::fieldPath(segments));
    }
}

// Writes `data` only where the document does not exist yet; nothing when it does.
QCoro::Task<> createIfMissing(std::shared_ptr<Shared> s, QString path, QJsonObject data)
{
    if ((co_await readDocument(s, path)).snapshot.exists)
        co_return;
    try {
        const Query query = precondition(false);
        co_await patch(s, path, data, query);
    } catch (const DocumentError& e) {
        if (e.code() != u"failed-precondition"_s && e.code() != u"already-exists"_s)
            throw;  // else made meanwhile: there it is
    }
}

// A replace of users/<uid> keeps the roles: every field but "roles" (unless given) is in the
// mask, those of the stored document too, so that they go; the stored version must not
// change in between.
QCoro::Task<> replaceUserDocument(std::shared_ptr<Shared> s, QString path, QJsonObject data)
{
    for (int tries = 1;; ++tries) {
        const StoredDocument stored = co_await readDocument(s, path);
        QStringList keys = data.keys();
        for (const QString& key : stored.snapshot.data.keys())
            if (key != u"roles"_s && !keys.contains(key))
                keys.append(key);
        if (stored.snapshot.exists && keys.isEmpty())
            co_return;
        Query query;
        for (const QString& key : keys)
            query.append({u"updateMask.fieldPaths"_s, FirestoreValues::quoteSegment(key)});
        if (stored.snapshot.exists && !stored.updateTime.isEmpty())
            query.append({u"currentDocument.updateTime"_s, stored.updateTime});
        else
            query.append({u"currentDocument.exists"_s, stored.snapshot.exists ? u"true"_s : u"false"_s});
        if (!stored.snapshot.exists && keys.isEmpty())
            query = {{u"currentDocument.exists"_s, u"false"_s}};
        try {
            co_await patch(s, path, data, query);
            co_return;
        } catch (const DocumentError& e) {
            if (tries >= kReplaceTries || (e.code() != u"failed-precondition"_s && e.code() != u"already-exists"_s))
                throw;
        }
    }
}

} // namespace

QCoro::Task<> sendSet(std::shared_ptr<Shared> s, QString path, QJsonObject data, bool merge)
{
    if (merge) {
        QStringList mask;
        leafPaths(data, {}, mask);
        if (mask.isEmpty())
            co_await createIfMissing(s, path, data);
        else {
            Query query;
            addMask(query, mask);
            co_await patch(s, path, data, query);
        }
    } else if (isUserDocument(path)) {
        co_await replaceUserDocument(s, path, data);
    } else {
        const Query none;
        co_await patch(s, path, data, none);
    }
}

// A set whose server-time fields the service fills in: one write of a commit, the update as
// sendSet would send it (a merge masked by the leaf paths of the data, a replace without a
// mask, which replaces the whole document) and the fields' transforms after it.
QCoro::Task<> commitSet(std::shared_ptr<Shared> s, QString path, QJsonObject data, bool merge, QList<QStringList> serverTimes)
{
    QJsonObject write{{u"update"_s, QJsonObject{{u"name"_s, s->nameOf(path)}, {u"fields"_s, FirestoreValues::toFields(data)}}}};
    if (merge) {
        QStringList mask;
        leafPaths(data, {}, mask);
        write.insert(u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray::fromStringList(mask)}});
    }
    QJsonArray transforms;
    for (const QStringList& segments : serverTimes)
        transforms.append(QJsonObject{{u"fieldPath"_s, FirestoreValues::fieldPath(segments)}, {u"setToServerValue"_s, u"REQUEST_TIME"_s}});
    write.insert(u"updateTransforms"_s, transforms);
    QJsonObject body;
    body.insert(u"writes"_s, QJsonArray{write});
    const QByteArray method("POST");
    const QString root;
    const Query none;
    const QString verb = u"commit"_s;
    co_await call(s, method, root, none, body, verb);
}

QCoro::Task<> sendUpdate(std::shared_ptr<Shared> s, QString path, QJsonObject fields)
{
    if (fields.isEmpty()) {
        if (!(co_await readDocument(s, path)).snapshot.exists)
            throw failure(u"not-found"_s, u"No document to update: "_s + path);
        co_return;
    }
    QJsonObject body;
    Query query;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        LocalJson::setField(body, it.key(), *it);
        query.append({u"updateMask.fieldPaths"_s, FirestoreValues::fieldPath(it.key().split(u'.'))});
    }
    query.append({u"currentDocument.exists"_s, u"true"_s});
    co_await patch(s, path, body, query);
}

QCoro::Task<> removeRemote(std::shared_ptr<Shared> s, QString path)
{
    co_await deleteRemote(s, path);
}

} // namespace Firestore
