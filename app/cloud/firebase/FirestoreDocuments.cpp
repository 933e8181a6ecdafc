#include "FirestoreDocuments.h"

#include "FirestoreValues.h"
#include "cloud/CloudAuth.h"
#include "cloud/ServerTime.h"
#include "cloud/local/LocalJson.h"
#include "cloud/local/LocalPaths.h"
#include "core/Logging.h"
#include "platform/Http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

std::chrono::milliseconds FirestoreTimings::retryDelay(int failures) const
{
    std::chrono::milliseconds delay = firstRetry;
    for (int i = 1; i < failures && delay < maxRetry; ++i)
        delay *= 2;
    return std::min(delay, maxRetry);
}

namespace {

constexpr int kPageSize = 300;
constexpr int kReplaceTries = 3;

// A write of this program, from its call until a read made after its answer.
struct PendingWrite {
    enum class Kind { Replace, Merge, Update, Delete };
    quint64 seq = 0;
    QString path;
    Kind kind = Kind::Replace;
    QJsonObject data;      // update: dotted field paths
    quint64 ackStamp = 0;  // 0 while on its way
};

class Watch {
public:
    virtual ~Watch() = default;
    virtual bool touches(const QString& documentPath) const = 0;
    virtual void localChange() = 0;    // the pending writes changed
    virtual void writeAnswered() = 0;  // a write that touches it has its answer
    virtual quint64 baseStamp() const = 0;
};

// What the documents and their listeners share; it lives as long as any of them.
struct Shared {
    QUrl base;
    QString projectId;
    QPointer<CloudAuth> auth;
    FirestoreTimings timings;
    QList<PendingWrite> writes;
    std::vector<Watch*> watches;
    quint64 nextSeq = 1;
    quint64 ackStamp = 0;

    QString documentsName() const { return u"projects/"_s + projectId + u"/databases/(default)/documents"_s; }
    QString nameOf(const QString& path) const { return documentsName() + u'/' + path; }

    quint64 addWrite(const QString& path, PendingWrite::Kind kind, const QJsonObject& data)
    {
        const quint64 seq = nextSeq++;
        writes.append({seq, path, kind, data, 0});
        notify(path, false);
        return seq;
    }
    void endWrite(quint64 seq, bool succeeded)
    {
        for (qsizetype i = 0; i < writes.size(); ++i) {
            if (writes.at(i).seq != seq)
                continue;
            const QString path = writes.at(i).path;
            if (succeeded)
                writes[i].ackStamp = ++ackStamp;
            else
                writes.removeAt(i);
            notify(path, true);
            break;
        }
        collect();
    }
    // Answered writes that every listener has read past are dropped.
    void collect()
    {
        quint64 oldest = ackStamp;
        for (const Watch* w : watches)
            oldest = std::min(oldest, w->baseStamp());
        writes.removeIf([oldest](const PendingWrite& w) { return w.ackStamp != 0 && w.ackStamp <= oldest; });
    }
    // The writes a listener whose last read started at `base` does not see yet.
    QList<PendingWrite> writesAfter(quint64 base) const
    {
        QList<PendingWrite> out;
        for (const PendingWrite& w : writes)
            if (w.ackStamp == 0 || w.ackStamp > base)
                out.append(w);
        return out;
    }

private:
    void notify(const QString& path, bool answered)
    {
        const std::vector<Watch*> now = watches;
        for (Watch* w : now) {
            if (!w->touches(path))
                continue;
            if (answered)
                w->writeAnswered();
            w->localChange();
        }
    }
};

DocumentError failure(const QString& code, const QString& message)
{
    return DocumentError(code, message);
}

QString codeOfStatus(const QString& status, int http)
{
    if (status == u"PERMISSION_DENIED"_s || status == u"UNAUTHENTICATED"_s)
        return u"permission-denied"_s;
    if (status == u"NOT_FOUND"_s)
        return u"not-found"_s;
    if (status == u"INVALID_ARGUMENT"_s || status == u"OUT_OF_RANGE"_s)
        return u"invalid-argument"_s;
    if (status == u"FAILED_PRECONDITION"_s)
        return u"failed-precondition"_s;
    if (status == u"ALREADY_EXISTS"_s)
        return u"already-exists"_s;
    if (status == u"UNAVAILABLE"_s || status == u"DEADLINE_EXCEEDED"_s || status == u"ABORTED"_s
        || status == u"RESOURCE_EXHAUSTED"_s || status == u"INTERNAL"_s || status == u"UNKNOWN"_s)
        return u"unavailable"_s;
    if (!status.isEmpty())
        return u"internal"_s;
    switch (http) {
    case 400:
        return u"invalid-argument"_s;
    case 401:
    case 403:
        return u"permission-denied"_s;
    case 404:
        return u"not-found"_s;
    case 408:
    case 409:
    case 429:
        return u"unavailable"_s;
    default:
        return http >= 500 ? u"unavailable"_s : u"internal"_s;
    }
}

// The error an answer with an error status stands for: {"error":{"code","status","message"}}.
DocumentError errorOf(const Http::Response& response)
{
    return FirestoreAnswers::error(response.status, response.body);
}

DocumentError unreadableAnswer(const QString& why)
{
    return failure(u"data-loss"_s, u"Unreadable answer of the document service: "_s + why);
}

bool isUserDocument(const QString& path)
{
    const QStringList segments = path.split(u'/');
    return segments.size() == 2 && segments.at(0) == u"users"_s;
}

// The roles of users/<uid> are the administrator functions' alone (the rules refuse a change;
// a write of the same roles is refused here too).
DocumentError rolesRefused()
{
    return failure(u"permission-denied"_s, u"Missing or insufficient permissions."_s);
}

QCoro::Task<QString> tokenOf(std::shared_ptr<Shared> s, bool fresh)
{
    CloudAuth* auth = s->auth.data();
    if (!auth || !auth->currentUser())
        co_return QString();
    try {
        co_return co_await auth->idToken(fresh);
    } catch (const AuthError& e) {
        if (e.code() == u"network-request-failed"_s)
            throw failure(u"unavailable"_s, u"The sign-in service cannot be reached"_s);
        throw failure(u"permission-denied"_s, u"The sign-in is no longer valid"_s);
    }
}

QByteArray encodedPath(const QString& path)
{
    QByteArrayList parts;
    for (const QString& segment : path.split(u'/'))
        parts.append(QUrl::toPercentEncoding(segment));
    return parts.join('/');
}

// One exchange with the service about `path` below .../documents (empty: the root), with a
// custom method ("runQuery") when `verb` is given. An answer 401 gets one more try with a fresh
// token. Error statuses are returned.
QCoro::Task<Http::Response> exchange(std::shared_ptr<Shared> s, QByteArray method, QString path, QString verb,
                                     QList<std::pair<QString, QString>> query, QByteArray body)
{
    QByteArray target = s->base.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash).toUtf8() + "/v1/projects/"
        + QUrl::toPercentEncoding(s->projectId) + "/databases/(default)/documents";
    if (!path.isEmpty())
        target += '/' + encodedPath(path);
    if (!verb.isEmpty())
        target += ':' + verb.toUtf8();
    QByteArrayList items;
    for (const auto& [key, value] : query)
        items.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    if (!items.isEmpty())
        target += '?' + items.join('&');
    const QUrl url = QUrl::fromEncoded(target, QUrl::StrictMode);

    for (int attempt = 0;; ++attempt) {
        const QString token = co_await tokenOf(s, attempt > 0);
        QNetworkRequest request(url);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        Http::Options options;
        options.timeout = s->timings.requestTimeout;
        std::optional<Http::Error> error;
        Http::Response response;
        try {
            response = co_await Http::send(method, request, body, options);
        } catch (const Http::Error& e) {
            error = e;
        }
        if (error) {
            qCInfo(lcCloud).noquote() << "documents:" << error->message();
            switch (error->kind()) {
            case Http::Error::Kind::Refused:
                throw failure(u"invalid-argument"_s, u"The document service must be reached over https: "_s + Http::redacted(url));
            case Http::Error::Kind::TooLarge:
                throw failure(u"data-loss"_s, error->message());
            default:
                throw failure(u"unavailable"_s, u"The document service cannot be reached"_s);
            }
        }
        if (response.status == 401 && attempt == 0 && !token.isEmpty())
            continue;
        if (!response.ok())
            qCInfo(lcCloud).noquote() << "documents:" << method << Http::redacted(url) << "answered" << response.status;
        co_return response;
    }
}

// The arguments of the coroutines awaited here are named values: g++ 12 can destroy a
// temporary made inside a co_await expression twice.
QCoro::Task<QJsonValue> call(std::shared_ptr<Shared> s, QByteArray method, QString path,
                             QList<std::pair<QString, QString>> query, QJsonObject body, QString verb)
{
    const QByteArray bytes = body.isEmpty() && method != "POST" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    const Http::Response response = co_await exchange(s, method, path, verb, query, bytes);
    if (!response.ok())
        throw errorOf(response);
    if (response.body.trimmed().isEmpty())
        co_return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw unreadableAnswer(parseError.errorString());
    co_return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QCoro::Task<QJsonValue> getJson(const std::shared_ptr<Shared>& s, const QString& path,
                                const QList<std::pair<QString, QString>>& query)
{
    return call(s, "GET", path, query, QJsonObject(), QString());
}

QCoro::Task<QJsonValue> deleteRemote(const std::shared_ptr<Shared>& s, const QString& path)
{
    return call(s, "DELETE", path, {}, QJsonObject(), QString());
}

struct StoredDocument {
    DocumentSnapshot snapshot;
    QString updateTime;
};

StoredDocument parseDocument(const Shared& s, const QJsonValue& value)
{
    return StoredDocument{FirestoreAnswers::document(s.documentsName(), value),
                          value.toObject().value(u"updateTime"_s).toString()};
}

QCoro::Task<StoredDocument> readDocument(std::shared_ptr<Shared> s, QString path)
{
    try {
        const QList<std::pair<QString, QString>> none;
        const QJsonValue answer = co_await getJson(s, path, none);
        StoredDocument stored = parseDocument(*s, answer);
        if (stored.snapshot.path != path)
            throw unreadableAnswer(u"another document than the one asked"_s);
        co_return stored;
    } catch (const DocumentError& e) {
        if (e.code() != u"not-found"_s)
            throw;
    }
    co_return StoredDocument{DocumentSnapshot{path, path.section(u'/', -1), false, {}}, {}};
}

using Query = QList<std::pair<QString, QString>>;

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

// The pending writes applied to one document, in their order.
void applyWrite(const PendingWrite& w, DocumentSnapshot& doc)
{
    switch (w.kind) {
    case PendingWrite::Kind::Replace: {
        QJsonObject next = w.data;
        if (isUserDocument(w.path) && !next.contains(u"roles"_s) && doc.data.contains(u"roles"_s))
            next.insert(u"roles"_s, doc.data.value(u"roles"_s));
        doc.data = next;
        doc.exists = true;
        break;
    }
    case PendingWrite::Kind::Merge:
        doc.data = LocalJson::deepMerge(doc.exists ? doc.data : QJsonObject(), w.data);
        doc.exists = true;
        break;
    case PendingWrite::Kind::Update:
        if (!doc.exists)
            break;
        for (auto it = w.data.begin(); it != w.data.end(); ++it)
            LocalJson::setField(doc.data, it.key(), *it);
        break;
    case PendingWrite::Kind::Delete:
        doc.exists = false;
        doc.data = {};
        break;
    }
}

bool same(const DocumentSnapshot& a, const DocumentSnapshot& b)
{
    return a.path == b.path && a.exists == b.exists && a.data == b.data;
}

bool same(const QList<DocumentSnapshot>& a, const QList<DocumentSnapshot>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return same(x, y); });
}

// A query's filter, order and limit applied to documents known here.
QList<DocumentSnapshot> arrange(QList<DocumentSnapshot> documents, const CollectionQuery& query)
{
    const auto keyOf = [&](const DocumentSnapshot& d) {
        return query.orderBy.isEmpty() ? QJsonValue(d.id) : LocalJson::field(d.data, query.orderBy);
    };
    documents.removeIf([&](const DocumentSnapshot& d) {
        const QJsonValue key = keyOf(d);
        if (key.isUndefined())
            return true;
        if (!query.startAt && !query.endAt)
            return false;
        if (!key.isString())
            return true;
        return (query.startAt && LocalJson::compareText(key.toString(), *query.startAt) < 0)
            || (query.endAt && LocalJson::compareText(key.toString(), *query.endAt) > 0);
    });
    std::stable_sort(documents.begin(), documents.end(), [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        int c = LocalJson::compare(keyOf(a), keyOf(b));
        if (c == 0)
            c = LocalJson::compareText(a.id, b.id);
        return query.descending ? c > 0 : c < 0;
    });
    if (query.limit > 0 && documents.size() > query.limit)
        documents.resize(query.limit);
    return documents;
}

QJsonObject fieldFilter(const QString& field, const char* op, const QJsonObject& value)
{
    return {{u"fieldFilter"_s,
             QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, field}}}, {u"op"_s, QString::fromLatin1(op)}, {u"value"_s, value}}}};
}

QCoro::Task<QList<DocumentSnapshot>> runQuery(std::shared_ptr<Shared> s, QString collection, CollectionQuery query)
{
    const QString parent = collection.section(u'/', 0, -2);
    const QString collectionId = collection.section(u'/', -1);
    QString orderField = u"__name__"_s;
    if (!query.orderBy.isEmpty()) {
        QStringList segments = query.orderBy.split(u'.');
        if (segments.contains(QString()))
            throw failure(u"invalid-argument"_s, u"Invalid field path: \""_s + query.orderBy + u"\""_s);
        orderField = FirestoreValues::fieldPath(segments);
    }
    const auto bound = [&](const QString& text) {
        if (query.orderBy.isEmpty())
            return QJsonObject{{u"referenceValue"_s, s->nameOf(collection + u'/' + text)}};
        return FirestoreValues::toValue(text);
    };
    QJsonArray filters;
    if (query.startAt)
        filters.append(fieldFilter(orderField, "GREATER_THAN_OR_EQUAL", bound(*query.startAt)));
    if (query.endAt)
        filters.append(fieldFilter(orderField, "LESS_THAN_OR_EQUAL", bound(*query.endAt)));
    QJsonObject structured{
        {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, collectionId}}}},
        {u"orderBy"_s, QJsonArray{QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, orderField}}},
                                              {u"direction"_s, query.descending ? u"DESCENDING"_s : u"ASCENDING"_s}}}},
    };
    if (filters.size() == 1)
        structured.insert(u"where"_s, filters.first());
    else if (filters.size() > 1)
        structured.insert(u"where"_s, QJsonObject{{u"compositeFilter"_s, QJsonObject{{u"op"_s, u"AND"_s}, {u"filters"_s, filters}}}});
    if (query.limit > 0)
        structured.insert(u"limit"_s, query.limit);

    const QString verb = u"runQuery"_s;
    QJsonObject body;
    body.insert(u"structuredQuery"_s, structured);
    const QByteArray method("POST");
    const Query none;
    const QJsonValue answer = co_await call(s, method, parent, none, body, verb);
    if (!answer.isArray())
        throw unreadableAnswer(u"the query's answer is not a list"_s);
    QList<DocumentSnapshot> documents;
    for (const QJsonValue& item : answer.toArray()) {
        const QJsonValue document = item.toObject().value(u"document"_s);
        if (document.isUndefined())
            continue;
        documents.append(parseDocument(*s, document).snapshot);
        if (LocalPaths::parentOf(documents.last().path) != collection)
            throw unreadableAnswer(u"a document of another collection"_s);
    }
    co_return documents;
}

QCoro::Task<QList<DocumentSnapshot>> listCollection(std::shared_ptr<Shared> s, QString collection, int limit)
{
    QList<DocumentSnapshot> documents;
    QString pageToken;
    do {
        Query query{{u"pageSize"_s, QString::number(limit > 0 ? std::min(limit - int(documents.size()), kPageSize) : kPageSize)}};
        if (!pageToken.isEmpty())
            query.append({u"pageToken"_s, pageToken});
        const QJsonObject answer = (co_await getJson(s, collection, query)).toObject();
        const QJsonValue page = answer.value(u"documents"_s);
        if (!page.isUndefined() && !page.isArray())
            throw unreadableAnswer(u"the list's documents are not a list"_s);
        for (const QJsonValue& document : page.toArray()) {
            documents.append(parseDocument(*s, document).snapshot);
            if (LocalPaths::parentOf(documents.last().path) != collection)
                throw unreadableAnswer(u"a document of another collection"_s);
        }
        const QString next = answer.value(u"nextPageToken"_s).toString();
        if (!next.isEmpty() && next == pageToken)
            throw unreadableAnswer(u"the same page again"_s);
        pageToken = next;
    } while (!pageToken.isEmpty() && (limit <= 0 || documents.size() < limit));
    if (limit > 0 && documents.size() > limit)
        documents.resize(limit);
    co_return documents;
}

QCoro::Task<QList<DocumentSnapshot>> readCollection(std::shared_ptr<Shared> s, QString collection, CollectionQuery query)
{
    // A plain read in id order is a list; anything else a structured query.
    if (query.orderBy.isEmpty() && !query.descending && !query.startAt && !query.endAt)
        co_return co_await listCollection(s, collection, query.limit);
    co_return co_await runQuery(s, collection, query);
}

// The reads of the listeners; a bad path ends the listener on its first read.
QCoro::Task<DocumentSnapshot> listenedDocument(std::shared_ptr<Shared> s, QString path)
{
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
        m_base = m_shared->ackStamp;
        m_shared->watches.push_back(this);
        m_timer.setSingleShot(true);
        // The waits between reads are never shorter than asked (a coarse timer may end them 5 % early).
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        if (CloudAuth* auth = m_shared->auth.data())
            QObject::connect(auth, &CloudAuth::authStateChanged, this, [this] { readSoon(); });
        readSoon();
    }

    ~FirestoreListener() override
    {
        std::erase(m_shared->watches, static_cast<Watch*>(this));
        m_shared->collect();
    }

    bool touches(const QString& documentPath) const override { return m_touches(documentPath); }
    quint64 baseStamp() const override { return m_base; }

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
        const QPointer<QObject> alive(this);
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
            m_base = stamp;
            m_failures = 0;
            m_shared->collect();
            publish();
            m_timer.start(m_readAgain ? 0ms : m_shared->timings.pollInterval);
        } else if (error->isTransient()) {
            ++m_failures;
            qCInfo(lcCloud).noquote() << "documents: a listener will read again after" << error->message();
            m_timer.start(m_shared->timings.retryDelay(m_failures));
        } else {
            m_stopped = true;
            m_timer.stop();
            emit this->failed(error->code(), error->message());
        }
    }

    void publish()
    {
        if (!m_hasServer || m_stopped)
            return;
        std::optional<Result> view = m_overlay(m_server, m_shared->writesAfter(m_base));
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
    Result m_server{};
    Result m_last{};
    quint64 m_base = 0;
    int m_failures = 0;
    bool m_hasServer = false;
    bool m_published = false;
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_publishQueued = false;
    bool m_stopped = false;
};

class FirestoreDocuments final : public CloudDocuments {
public:
    explicit FirestoreDocuments(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    QCoro::Task<DocumentSnapshot> get(QString path) override
    {
        LocalPaths::documentSegments(path);
        co_return (co_await readDocument(m_shared, path)).snapshot;
    }

    QCoro::Task<> set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields) override
    {
        LocalPaths::documentSegments(path);
        const QList<QStringList> serverTimes = ServerTime::take(path, data, serverTimeFields);
        if (isUserDocument(path) && data.contains(u"roles"_s))
            throw rolesRefused();
        const PendingWrite::Kind kind = merge ? PendingWrite::Kind::Merge : PendingWrite::Kind::Replace;
        if (serverTimes.isEmpty()) {
            const std::function<QCoro::Task<>()> send = [s = m_shared, path, data, merge] { return sendSet(s, path, data, merge); };
            co_await written(path, kind, data, send);
            co_return;
        }
        // Until a read brings the service's time, the listeners show this machine's clock.
        const QJsonObject shown = ServerTime::stamped(data, serverTimes, ServerTime::now());
        const std::function<QCoro::Task<>()> send = [s = m_shared, path, data, merge, serverTimes] {
            return commitSet(s, path, data, merge, serverTimes);
        };
        co_await written(path, kind, shown, send);
    }

    QCoro::Task<> update(QString path, QJsonObject fields) override
    {
        LocalPaths::documentSegments(path);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().split(u'.').contains(QString()))
                throw failure(u"invalid-argument"_s, u"Invalid field path: \""_s + it.key() + u"\""_s);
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
        std::shared_ptr<Shared> s = m_shared;
        return std::make_unique<FirestoreListener<DocumentListener, DocumentSnapshot>>(
            s,
            [s, path] { return listenedDocument(s, path); },
            [](const DocumentSnapshot& server, const QList<PendingWrite>& writes) -> std::optional<DocumentSnapshot> {
                DocumentSnapshot view = server;
                for (const PendingWrite& w : writes)
                    if (w.path == view.path)
                        applyWrite(w, view);
                return view;
            },
            [path](const QString& documentPath) { return documentPath == path; });
    }

    std::unique_ptr<CollectionListener> listenCollection(QString collection, CollectionQuery query) override
    {
        std::shared_ptr<Shared> s = m_shared;
        return std::make_unique<FirestoreListener<CollectionListener, QList<DocumentSnapshot>>>(
            s,
            [s, collection, query] { return listenedCollection(s, collection, query); },
            [collection, query](const QList<DocumentSnapshot>& server,
                                const QList<PendingWrite>& writes) -> std::optional<QList<DocumentSnapshot>> {
                QList<DocumentSnapshot> view = server;
                bool changed = false;
                for (const PendingWrite& w : writes) {
                    if (LocalPaths::parentOf(w.path) != collection)
                        continue;
                    changed = true;
                    auto it = std::find_if(view.begin(), view.end(), [&](const DocumentSnapshot& d) { return d.path == w.path; });
                    if (it == view.end()) {
                        DocumentSnapshot added{w.path, w.path.section(u'/', -1), false, {}};
                        applyWrite(w, added);
                        if (added.exists)
                            view.append(added);
                        continue;
                    }
                    applyWrite(w, *it);
                    if (!it->exists)
                        view.erase(it);
                }
                if (!changed)
                    return view;
                view = arrange(view, query);
                // A full window that lost documents: which come next only the service knows.
                if (query.limit > 0 && server.size() >= query.limit && view.size() < query.limit)
                    return std::nullopt;
                return view;
            },
            [collection](const QString& documentPath) { return LocalPaths::parentOf(documentPath) == collection; });
    }

private:
    // The write shows in the listeners from now on; a refused one goes again.
    QCoro::Task<> written(QString path, PendingWrite::Kind kind, QJsonObject data, std::function<QCoro::Task<>()> send)
    {
        const std::shared_ptr<Shared> s = m_shared;
        const quint64 seq = s->addWrite(path, kind, data);
        try {
            co_await send();
        } catch (...) {
            s->endWrite(seq, false);
            throw;
        }
        s->endWrite(seq, true);
    }

    std::shared_ptr<Shared> m_shared;
};

} // namespace

std::unique_ptr<CloudDocuments> createFirestoreDocuments(QUrl base, QString projectId, CloudAuth* auth, FirestoreTimings timings)
{
    auto shared = std::make_shared<Shared>();
    shared->base = std::move(base);
    shared->projectId = std::move(projectId);
    shared->auth = auth;
    shared->timings = timings;
    return std::make_unique<FirestoreDocuments>(std::move(shared));
}

namespace FirestoreAnswers {

DocumentError error(int status, const QByteArray& body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(u"error"_s).toObject();
    const QString code = error.value(u"status"_s).toString();
    QString message = error.value(u"message"_s).toString().left(500);
    if (message.isEmpty())
        message = u"The document service answered %1"_s.arg(status);
    return failure(codeOfStatus(code, status), message);
}

DocumentSnapshot document(const QString& documentsName, const QJsonValue& value)
{
    const QJsonObject document = value.toObject();
    const QString name = document.value(u"name"_s).toString();
    const QString prefix = documentsName + u'/';
    if (!name.startsWith(prefix))
        throw unreadableAnswer(u"a document without its name"_s);
    DocumentSnapshot snapshot;
    snapshot.path = name.mid(prefix.size());
    snapshot.id = snapshot.path.section(u'/', -1);
    snapshot.exists = true;
    try {
        snapshot.data = FirestoreValues::fromFields(document.value(u"fields"_s));
    } catch (const DocumentError& e) {
        throw unreadableAnswer(e.message());
    }
    return snapshot;
}

} // namespace FirestoreAnswers
