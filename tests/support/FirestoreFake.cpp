/*
 * Answers Firestore REST calls out of a map of typed documents in memory, under the access rules
 * of LocalRules. A request enters at handle(), which plays out arranged failures and checks the
 * token, then goes through route() to one method per call. Patch and commit both turn their input
 * into Write records, let written() work out the new document without storing it, and hand the
 * result to store(), which applies it or keeps it back while writes are held. Requests the fake
 * does not accept go through malformed(), which also notes them in m_problems. Stored times come
 * from one counter, so a later change gets a later time.
 */
#include "FirestoreFake.h"

#include "cloud/CloudDocuments.h"
#include "cloud/firebase/FirestoreValues.h"
#include "cloud/local/LocalPaths.h"
#include "cloud/local/LocalRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;
using Request = HttpFixtureServer::Request;
using Response = HttpFixtureServer::Response;

namespace {

// Any code without a case of its own, 503 among them, reads as UNAVAILABLE. One code can stand for
// several states, so a caller that means another one passes its name to errorResponse() instead.
const char* statusName(int code)
{
    switch (code) {
    case 400:
        return "INVALID_ARGUMENT";
    case 401:
        return "UNAUTHENTICATED";
    case 403:
        return "PERMISSION_DENIED";
    case 404:
        return "NOT_FOUND";
    case 409:
        return "ALREADY_EXISTS";
    case 429:
        return "RESOURCE_EXHAUSTED";
    case 500:
        return "INTERNAL";
    case 504:
        return "DEADLINE_EXCEEDED";
    default:
        return "UNAVAILABLE";
    }
}

// Builds the error body with the code both as the HTTP status and inside the JSON. `status`
// overrides the name derived from the code: a changed document is sent as 400 with
// FAILED_PRECONDITION, where statusName(400) would give INVALID_ARGUMENT.
Response errorResponse(int code, const QString& message, const char* status = nullptr)
{
    const QJsonObject body{{u"error"_s, QJsonObject{{u"code"_s, code},
                                                    {u"message"_s, message},
                                                    {u"status"_s, QString::fromLatin1(status ? status : statusName(code))}}}};
    return Response()
        .withStatus(code)
        .withHeader("Content-Type", "application/json; charset=UTF-8")
        .withBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

Response jsonResponse(const QJsonDocument& document)
{
    return Response().withHeader("Content-Type", "application/json; charset=UTF-8").withBody(document.toJson(QJsonDocument::Compact));
}

// A refusal by the rules is a valid request with a negative answer, so it is not added to
// m_problems as malformed() would do.
Response denied()
{
    return errorResponse(403, u"Missing or insufficient permissions."_s);
}

// The query keys each call accepts; anything else is a malformed request.
bool onlyKeys(const QUrlQuery& query, const QStringList& allowed, QString& unknown)
{
    // Keys are compared decoded, so a percent-encoded name still matches its entry. `unknown` is
    // set only when the result is false.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!allowed.contains(key)) {
            unknown = key;
            return false;
        }
    }
    return true;
}

// Follows a field path through typed values, where each nested map sits under mapValue and then
// fields. For the path roles, admin it opens roles, steps into its mapValue.fields and returns the
// typed value of admin, such as {"booleanValue": true}. A missing field, a step through something
// that is not a map, or an empty path gives nullopt.
std::optional<QJsonObject> typedAt(const QJsonObject& fields, const QStringList& segments)
{
    QJsonObject level = fields;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QJsonValue v = level.value(segments.at(i));
        if (!v.isObject())
            return std::nullopt;
        if (i + 1 == segments.size())
            return v.toObject();
        const QJsonObject typed = v.toObject();
        if (!typed.contains(u"mapValue"_s))
            return std::nullopt;
        level = typed.value(u"mapValue"_s).toObject().value(u"fields"_s).toObject();
    }
    return std::nullopt;
}

// Sets (or, with nullopt, removes) the typed value at a field path, making maps on the way.
void setTypedAt(QJsonObject& fields, const QStringList& segments, const std::optional<QJsonObject>& value)
{
    // The path must have at least one segment; each recursion takes one off the front.
    const QString head = segments.first();
    if (segments.size() == 1) {
        if (value)
            fields.insert(head, *value);
        else
            fields.remove(head);
        return;
    }
    QJsonObject inner;
    // A value at `head` that is not a map counts as having no inner fields: setting below it
    // replaces it by a map, while removing below it leaves it as it was.
    const QJsonObject current = fields.value(head).toObject();
    if (current.contains(u"mapValue"_s))
        inner = current.value(u"mapValue"_s).toObject().value(u"fields"_s).toObject();
    else if (!value)
        return;  // nothing there to remove
    // `inner` is a copy, since QJsonObject has value semantics, so the changed map has to be
    // inserted again at every level on the way back.
    setTypedAt(inner, segments.mid(1), value);
    // An emptied map stays as a mapValue without fields. Removing a.b from a document whose a
    // holds only b leaves a as an empty map rather than removing a.
    QJsonObject map;
    if (!inner.isEmpty())
        map.insert(u"fields"_s, inner);
    fields.insert(head, QJsonObject{{u"mapValue"_s, map}});
}

// Equal paths count as prefixes of each other, which lets the overlap checks catch duplicates too.
// The size test comes first because std::equal reads as many elements of b as a has.
bool isPrefix(const QStringList& a, const QStringList& b)
{
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Whether every field of `fields` lies inside one of the mask's paths.
bool coveredBy(const QJsonObject& fields, const QStringList& prefix, const QList<QStringList>& mask)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QStringList path = prefix + QStringList{it.key()};
        // A path that is itself masked covers everything below it, so there is no need to descend.
        if (std::any_of(mask.begin(), mask.end(), [&](const QStringList& m) { return isPrefix(m, path); }))
            continue;
        // An uncovered map may still be covered piece by piece. With the mask a.b, a document
        // holding a.b passes because the descent reaches a.b; one that also holds a number at a.c
        // fails there.
        const QJsonObject typed = it->toObject();
        if (!typed.contains(u"mapValue"_s))
            return false;
        if (!coveredBy(typed.value(u"mapValue"_s).toObject().value(u"fields"_s).toObject(), path, mask))
            return false;
    }
    return true;
}

} // namespace

FirestoreFake::FirestoreFake(QString projectId, FakeTokenVerifier verifier)
    : m_projectId(std::move(projectId)), m_verifier(std::move(verifier))
{
}

// The handler holds a plain pointer to this object, so the fake has to live as long as the server
// may pass it requests.
void FirestoreFake::attachTo(HttpFixtureServer& server)
{
    server.addPrefixHandler(u"/v1/projects/"_s, [this](const Request& request) { return handle(request); });
}

// Puts a document in place directly, past the rules, the preconditions and a hold on writes.
// `data` is plain JSON and is stored in typed form. Replacing an existing document keeps its
// createTime and moves its updateTime on, so a precondition on the former updateTime fails
// afterwards.
void FirestoreFake::putDocument(const QString& path, const QJsonObject& data)
{
    const QString time = nextTime();
    Stored& stored = m_documents[path];
    if (stored.createTime.isEmpty())
        stored.createTime = time;
    stored.updateTime = time;
    stored.fields = FirestoreValues::toFields(data);
}

// Gives the plain JSON form that putDocument() takes. Changes held back by holdWrites() do not
// show here until they are released.
std::optional<QJsonObject> FirestoreFake::document(const QString& path) const
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end())
        return std::nullopt;
    return FirestoreValues::fromFields(it->fields);
}

// Gives the document as a get call would send it, with its name, its times and typed values, where
// document() gives plain JSON.
std::optional<QJsonObject> FirestoreFake::storedDocument(const QString& path) const
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end())
        return std::nullopt;
    return documentJson(path, *it);
}

void FirestoreFake::removeDocument(const QString& path)
{
    m_documents.remove(path);
}

// Sets the count anew instead of adding to what is left of an earlier call. Each request reaching
// handle() uses up one failure, whatever it asks for.
void FirestoreFake::failNext(int count, int status)
{
    m_failCount = count;
    m_failStatus = status;
}

// Advances the counter by one millisecond per call and appends fixed microseconds. When m_clock
// goes from 41 to 42 the text ends in 00:00:00.042123Z. Tests of updateTime compare these texts
// for equality, so two changes must not share one unless they belong to the same commit.
QString FirestoreFake::nextTime()
{
    // Distinct, increasing times with microseconds, as the service writes them.
    const QDateTime t = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(++m_clock);
    return t.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"123Z"_s;
}

// Keeps the reason besides sending it, so a bad request leaves a trace even if the calling code
// swallows the 400. It returns the response, which lets checks refuse and record in one statement.
Response FirestoreFake::malformed(const QString& why)
{
    m_problems.append(why);
    return errorResponse(400, why);
}

// Two ways lead to administrator rights: the claim in the token, or roles.admin set to true in the
// caller's own users document. The document is read from m_documents on each call, so a change to
// it counts from the next request on. A caller without a uid is never an administrator.
bool FirestoreFake::isAdmin(const Caller& caller) const
{
    if (caller.uid.isEmpty())
        return false;
    if (caller.adminClaim)
        return true;
    const auto it = m_documents.find(u"users/"_s + caller.uid);
    if (it == m_documents.end())
        return false;
    // The comparison is with the boolean true in typed form; a text "true" or a number 1 does not
    // count.
    const std::optional<QJsonObject> admin = typedAt(it->fields, {u"roles"_s, u"admin"_s});
    return admin && admin->value(u"booleanValue"_s) == QJsonValue(true);
}

QJsonObject FirestoreFake::documentJson(const QString& path, const Stored& stored) const
{
    QJsonObject document{{u"name"_s, u"projects/"_s + m_projectId + u"/databases/(default)/documents/"_s + path},
                         {u"createTime"_s, stored.createTime},
                         {u"updateTime"_s, stored.updateTime}};
    // A document without fields is sent without the member, not with an empty map, so a reader has
    // to accept its absence.
    if (!stored.fields.isEmpty())
        document.insert(u"fields"_s, stored.fields);
    return document;
}

Response FirestoreFake::handle(const Request& request)
{
    // Counted before anything can refuse the request, so failed and malformed requests are
    // included.
    ++m_requestCount;
    // Arranged failures come before the token check, so even a request with a bad token gets the
    // arranged status and uses up one of the count.
    if (m_failCount > 0) {
        --m_failCount;
        return errorResponse(m_failStatus, u"The service is currently unavailable."_s);
    }
    // Without an Authorization header the caller keeps an empty uid and the request goes on; the
    // rules then decide what an unsigned caller may do.
    Caller caller;
    const QByteArray authorization = request.header("Authorization");
    if (request.hasHeader("Authorization")) {
        // The verifier would also take the "Firebase" scheme, which belongs to other services;
        // here only "Bearer" is accepted.
        if (!authorization.startsWith("Bearer "))
            return malformed(u"Authorization is not a bearer token"_s);
        // Without a verifier no token can be confirmed, so a signed request gets 401.
        const std::optional<FakeCaller> who = m_verifier ? m_verifier(authorization) : std::nullopt;
        if (!who)
            return errorResponse(401, u"Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or other valid authentication credential."_s);
        caller.uid = who->uid;
        caller.adminClaim = who->admin;
    }
    if (request.query.hasQueryItem(u"key"_s))
        return malformed(u"an API key in the address of a signed request"_s);
    return route(request, caller);
}

Response FirestoreFake::route(const Request& request, const Caller& caller)
{
    const QString root = u"/v1/projects/"_s + m_projectId + u"/databases/(default)/documents"_s;
    if (!request.path.startsWith(root))
        return errorResponse(404, u"The project or database does not exist: "_s + request.path);
    // A custom method follows a plain colon in the address as sent; a colon of an id is encoded.
    QByteArray raw = request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
    // Stays empty for plain document calls; a filled one switches to the custom methods further
    // down.
    QString verb;
    // A colon counts only if no slash follows it, that is, in the last part of the address. An
    // address ending in documents/users/u1:runQuery yields the verb runQuery and leaves users/u1
    // as the path.
    if (const qsizetype colon = raw.lastIndexOf(':'); colon >= 0 && !raw.mid(colon).contains('/')) {
        verb = QString::fromUtf8(raw.mid(colon + 1));
        raw.truncate(colon);
    }
    // Decoding has to wait until the verb is cut off. An id sent as a%3Ab would otherwise show a
    // plain colon and b would be taken for a verb.
    QString rest = QUrl::fromPercentEncoding(raw);
    if (!rest.startsWith(root))
        return malformed(u"malformed address "_s + QString::fromUtf8(request.target));
    rest = rest.mid(root.size());
    // The prefix test alone would let through a longer word, such as documentsX, so what follows
    // the root must be nothing or begin with a slash.
    if (!rest.isEmpty() && !rest.startsWith(u'/'))
        return malformed(u"malformed path "_s + request.path);
    const QString path = rest.mid(1);
    // The documents root has no segments but is a valid place for commit and for a query on a
    // top-level collection, so it becomes an empty list here instead of a malformed path.
    const std::optional<QStringList> segments = path.isEmpty() ? std::optional<QStringList>(QStringList()) : LocalPaths::idSegments(path);
    if (!segments)
        return malformed(u"malformed document path "_s + path);

    const bool hasBody = !request.body.isEmpty();
    if (hasBody && !request.header("Content-Type").startsWith("application/json"))
        return malformed(u"a body without Content-Type application/json"_s);

    // Both custom methods are POST calls. A commit names its documents in the body and is accepted
    // only at the root; a query may also start below a document, whose subcollection it then
    // reads.
    if (!verb.isEmpty()) {
        if (verb == u"commit"_s && request.method == "POST")
            return segments->isEmpty() ? commit(request, caller) : malformed(u"a commit below the documents: "_s + path);
        if (verb != u"runQuery"_s || request.method != "POST")
            return malformed(u"unsupported call "_s + QString::fromLatin1(request.method) + u" :"_s + verb);
        if (!segments->isEmpty() && !LocalPaths::isDocumentPath(*segments))
            return malformed(u"the parent of a query is not a document: "_s + path);
        return runQuery(path, request, caller);
    }
    if (segments->isEmpty())
        return malformed(u"no document path"_s);
    // The kind of path decides what GET means: one document, or the listing of a collection. The
    // other methods need a document.
    const bool document = LocalPaths::isDocumentPath(*segments);
    if (request.method == "GET")
        return hasBody ? malformed(u"a GET with a body"_s)
                       : (document ? getDocument(path, request, caller) : listDocuments(path, request, caller));
    if (!document)
        return malformed(QString::fromLatin1(request.method) + u" on a collection"_s);
    if (request.method == "PATCH")
        return patchDocument(path, request, caller);
    if (request.method == "DELETE")
        return hasBody ? malformed(u"a DELETE with a body"_s) : deleteDocument(path, request, caller);
    return malformed(u"unsupported method "_s + QString::fromLatin1(request.method));
}

Response FirestoreFake::getDocument(const QString& path, const Request& request, const Caller& caller)
{
    QString unknown;
    if (!onlyKeys(request.query, {u"mask.fieldPaths"_s, u"readTime"_s, u"transaction"_s}, unknown))
        return malformed(u"unknown parameter "_s + unknown + u" of get"_s);
    // The rules are asked before the lookup, so a caller without the right to read gets 403
    // whether or not the document exists.
    if (!LocalRules::canReadDocument(caller.uid, isAdmin(caller), path.split(u'/')))
        return denied();
    const auto it = m_documents.find(path);
    if (it == m_documents.end())
        return errorResponse(404, u"Document \"projects/"_s + m_projectId + u"/databases/(default)/documents/"_s + path + u"\" not found."_s);
    return jsonResponse(QJsonDocument(documentJson(path, *it)));
}

Response FirestoreFake::listDocuments(const QString& path, const Request& request, const Caller& caller)
{
    QString unknown;
    if (!onlyKeys(request.query, {u"pageSize"_s, u"pageToken"_s, u"mask.fieldPaths"_s, u"showMissing"_s}, unknown))
        return malformed(u"unknown parameter "_s + unknown + u" of list (orderBy is not kept by this fake)"_s);
    bool ok = true;
    // Without a pageSize a page holds 20 documents. An explicit 0 or a value above 300 gives 300,
    // and a negative or unreadable one is refused.
    int pageSize = 20;
    if (request.query.hasQueryItem(u"pageSize"_s)) {
        pageSize = request.query.queryItemValue(u"pageSize"_s).toInt(&ok);
        if (!ok || pageSize < 0)
            return malformed(u"pageSize is not a count"_s);
        if (pageSize == 0 || pageSize > 300)
            pageSize = 300;
    }
    if (!LocalRules::canListCollection(caller.uid, isAdmin(caller), path.split(u'/')))
        return denied();
    // The page token is the base64 form of the last path sent. The next page starts after that
    // path in the map's key order, so it works even if that document has been removed in between.
    const QString after = QString::fromUtf8(QByteArray::fromBase64(request.query.queryItemValue(u"pageToken"_s).toLatin1()));
    QJsonArray documents;
    QString last;
    bool more = false;
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        // Keeps direct children only; documents of deeper subcollections share the collection's
        // prefix but have another parent.
        if (LocalPaths::parentOf(it.key()) != path || (!after.isEmpty() && it.key() <= after))
            continue;
        // Tested before appending, so `more` is set only when a further document really exists.
        // With 20 documents and a page size of 20 there is no nextPageToken; with 21 there is one,
        // and the second page holds one document.
        if (documents.size() == pageSize) {
            more = true;
            break;
        }
        documents.append(documentJson(it.key(), *it));
        last = it.key();
    }
    QJsonObject answer;
    if (!documents.isEmpty())
        answer.insert(u"documents"_s, documents);
    if (more)
        answer.insert(u"nextPageToken"_s, QString::fromLatin1(last.toUtf8().toBase64()));
    return jsonResponse(QJsonDocument(answer));
}

// Brings the body and the address parameters into a Write, the same record commit() builds, so
// both calls share checkWrite(), written() and store(). Nothing is stored until all checks have
// passed.
Response FirestoreFake::patchDocument(const QString& path, const Request& request, const Caller& caller)
{
    QString unknown;
    if (!onlyKeys(request.query,
                  {u"updateMask.fieldPaths"_s, u"mask.fieldPaths"_s, u"currentDocument.exists"_s, u"currentDocument.updateTime"_s},
                  unknown))
        return malformed(u"unknown parameter "_s + unknown + u" of patch"_s);
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return malformed(u"the body of a patch is not a JSON object"_s);
    Write write;
    write.path = path;
    if (std::optional<Response> refused = readUpdate(body.object(), path, write.fields))
        return *refused;
    if (request.query.hasQueryItem(u"updateMask.fieldPaths"_s)) {
        // An engaged mask limits the write to its paths, while an absent one makes the write
        // replace the whole document. The optional must therefore stay empty when the address has
        // no updateMask.
        write.mask.emplace();
        if (std::optional<Response> refused =
                readMask(request.query.allQueryItemValues(u"updateMask.fieldPaths"_s, QUrl::FullyDecoded), *write.mask))
            return *refused;
    }
    if (std::optional<Response> refused = checkWrite(write))
        return *refused;

    // Kept as text with three states: "true", "false", or empty for no condition. written() relies
    // on just these values.
    write.exists = request.query.queryItemValue(u"currentDocument.exists"_s);
    write.updateTime = request.query.queryItemValue(u"currentDocument.updateTime"_s, QUrl::FullyDecoded);
    if (!write.exists.isEmpty() && write.exists != u"true"_s && write.exists != u"false"_s)
        return malformed(u"currentDocument.exists is not a boolean"_s);
    if (!write.exists.isEmpty() && !write.updateTime.isEmpty())
        return malformed(u"two preconditions"_s);

    const std::variant<Response, Stored> outcome = written(write, caller, m_documents, [this] { return nextTime(); });
    if (const Response* refused = std::get_if<Response>(&outcome))
        return *refused;
    const Stored& stored = std::get<Stored>(outcome);
    // The answer is built from the computed document, not read back from the map, since store()
    // may keep the change out of the map for now.
    return store({{path, stored}}, jsonResponse(QJsonDocument(documentJson(path, stored))));
}

// Checks an update document and puts its typed fields into `fields`. A response means refusal,
// nullopt means the fields are good to use. The name may be left out, but if present it must match
// the path being written.
std::optional<Response> FirestoreFake::readUpdate(const QJsonObject& document, const QString& path, QJsonObject& fields)
{
    for (const QString& key : document.keys())
        if (key != u"name"_s && key != u"fields"_s)
            return malformed(u"unknown member "_s + key + u" of a document"_s);
    const QString name = u"projects/"_s + m_projectId + u"/databases/(default)/documents/"_s + path;
    if (document.contains(u"name"_s) && document.value(u"name"_s) != name)
        return malformed(u"the document's name is not its address"_s);
    fields = QJsonObject();
    if (document.contains(u"fields"_s)) {
        if (!document.value(u"fields"_s).isObject())
            return malformed(u"fields is not a map"_s);
        fields = document.value(u"fields"_s).toObject();
    }
    // The conversion is run only for the exception it throws on a malformed typed value; its
    // result is dropped, as documents are stored in typed form.
    try {
        FirestoreValues::fromFields(fields);
    } catch (const DocumentError& e) {
        return malformed(e.message());
    }
    return std::nullopt;
}

std::optional<Response> FirestoreFake::readMask(const QStringList& paths, QList<QStringList>& mask)
{
    for (const QString& p : paths) {
        const std::optional<QStringList> segments = FirestoreValues::parseFieldPath(p);
        if (!segments)
            return malformed(u"malformed field path "_s + p);
        for (const QStringList& other : mask)
            if (isPrefix(other, *segments) || isPrefix(*segments, other))
                return malformed(u"overlapping field paths in the mask: "_s + p);
        mask.append(*segments);
    }
    return std::nullopt;
}

// Needs the mask and the fields both read. written() copies only masked paths, so without this
// check a field outside the mask would be dropped without notice.
std::optional<Response> FirestoreFake::checkWrite(const Write& write)
{
    if (write.mask && !coveredBy(write.fields, {}, *write.mask))
        return malformed(u"the document has fields outside the update mask"_s);
    return std::nullopt;
}

// Works out what a write makes of a document and returns it, or the refusal, leaving the stored
// documents alone. `documents` is the state to judge by: m_documents for a patch, the working copy
// for a commit. `time` is a function so that a refused write need not draw a time.
std::variant<Response, FirestoreFake::Stored> FirestoreFake::written(const Write& write, const Caller& caller,
                                                                     const QMap<QString, Stored>& documents,
                                                                     const std::function<QString()>& time)
{
    const QString name = u"projects/"_s + m_projectId + u"/databases/(default)/documents/"_s + write.path;
    const QStringList segments = write.path.split(u'/');
    if (!LocalRules::canWriteDocument(caller.uid, segments))
        return denied();
    const auto it = documents.find(write.path);
    const bool found = it != documents.end();
    if (write.exists == u"true"_s && !found)
        return errorResponse(404, u"No document to update: "_s + name);
    if (write.exists == u"false"_s && found)
        return errorResponse(409, u"Document already exists: "_s + name);
    // A condition on updateTime implies that the document exists: a missing one fails it as well.
    // The texts must match exactly, so clients have to send back the time as they received it.
    if (!write.updateTime.isEmpty() && (!found || it->updateTime != write.updateTime))
        return errorResponse(400, u"the stored version of the document has changed"_s, "FAILED_PRECONDITION");

    QJsonObject next = found ? it->fields : QJsonObject();
    if (!write.mask) {
        next = write.fields;
    } else {
        // A masked path without a value in the write is a removal, because typedAt() then gives
        // nullopt. With a = 1 and b = 2 stored, a write of a = 5 under the mask a, b leaves a = 5
        // and no b; under the mask a alone, b stays 2.
        for (const QStringList& m : *write.mask)
            setTypedAt(next, m, typedAt(write.fields, m));
    }
    // users/<uid>: no client change of roles, by a transform either.
    if (LocalRules::isUserDocument(segments)) {
        const std::optional<QJsonObject> before = found ? typedAt(it->fields, {u"roles"_s}) : std::nullopt;
        // Compares the whole roles value before and after, absence included. So a write that
        // replaces the document without repeating its roles is denied too, and so is creating a
        // user document that already has roles.
        if (typedAt(next, {u"roles"_s}) != before)
            return denied();
        // Transforms are applied only after the comparison above, so they need a test of their
        // own. The first segment is enough, as it covers both roles and anything below it.
        for (const QStringList& t : write.serverTimes)
            if (t.first() == u"roles"_s)
                return denied();
    }
    const QString at = time();
    // Server times go in last and so win over a value the same write gives for that field.
    for (const QStringList& t : write.serverTimes)
        setTypedAt(next, t, QJsonObject{{u"timestampValue"_s, at}});
    // An existing document keeps its createTime; a new one gets the time of this write for both.
    Stored stored = found ? *it : Stored{{}, at, at};
    stored.updateTime = at;
    stored.fields = next;
    return stored;
}

// Applies the changes and answers at once, or, under a hold, queues the changes and ties the
// answer to the gate. Until the release the client gets no answer and reads still show the former
// documents.
Response FirestoreFake::store(const QList<std::pair<QString, Stored>>& changes, const Response& answer)
{
    if (!m_held) {
        for (const auto& [path, stored] : changes)
            m_documents.insert(path, stored);
        return answer;
    }
    m_heldChanges.append(changes);
    return answer.heldBy(m_held);
}

void FirestoreFake::holdWrites()
{
    // A second call keeps the existing gate, so answers already waiting on it are still let go by
    // the next release.
    if (!m_held)
        m_held = std::make_shared<HttpGate>();
}

void FirestoreFake::releaseWrites()
{
    // The documents go in before the gate opens, so a client that reads as soon as its answer
    // arrives finds its write. Changes are applied in the order they came; for the same path the
    // last one stays.
    for (const auto& [path, stored] : std::exchange(m_heldChanges, {}))
        m_documents.insert(path, stored);
    // Clearing m_held makes later writes take effect at once again. Without a hold there is no
    // gate and the call does nothing.
    if (const std::shared_ptr<HttpGate> held = std::exchange(m_held, nullptr))
        held->open();
}

// Works in two passes: the first reads and checks the form of all writes, the second applies them
// to a copy of the documents. A refusal in either pass returns before store(), so no part of the
// commit takes effect.
Response FirestoreFake::commit(const Request& request, const Caller& caller)
{
    if (!request.query.isEmpty())
        return malformed(u"parameters in the address of a commit"_s);
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return malformed(u"the body of a commit is not a JSON object"_s);
    const QJsonObject outer = body.object();
    for (const QString& key : outer.keys()) {
        if (key == u"transaction"_s)
            return malformed(u"transactions are not kept by this fake"_s);
        if (key != u"writes"_s)
            return malformed(u"unknown member "_s + key + u" of a commit"_s);
    }
    if (outer.contains(u"writes"_s) && !outer.value(u"writes"_s).isArray())
        return malformed(u"writes is not a list"_s);
    const QString prefix = u"projects/"_s + m_projectId + u"/databases/(default)/documents/"_s;

    QList<Write> writes;
    for (const QJsonValue& item : outer.value(u"writes"_s).toArray()) {
        if (!item.isObject())
            return malformed(u"a write is not an object"_s);
        const QJsonObject w = item.toObject();
        for (const QString& key : w.keys()) {
            if (key == u"delete"_s || key == u"transform"_s || key == u"verify"_s)
                return malformed(u"a write of kind "_s + key + u" is not kept by this fake"_s);
            if (key != u"update"_s && key != u"updateMask"_s && key != u"updateTransforms"_s && key != u"currentDocument"_s)
                return malformed(u"unknown member "_s + key + u" of a write"_s);
        }
        if (!w.value(u"update"_s).isObject())
            return malformed(u"a write without its update document"_s);
        const QJsonObject update = w.value(u"update"_s).toObject();
        const QString name = update.value(u"name"_s).toString();
        const QString path = name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
        const std::optional<QStringList> segments = LocalPaths::idSegments(path);
        if (!segments || !LocalPaths::isDocumentPath(*segments))
            return malformed(u"the update's name is not a document of this database: "_s + name);
        Write write;
        write.path = path;
        if (std::optional<Response> refused = readUpdate(update, path, write.fields))
            return *refused;

        if (w.contains(u"updateMask"_s)) {
            if (!w.value(u"updateMask"_s).isObject())
                return malformed(u"updateMask is not an object"_s);
            const QJsonObject maskObject = w.value(u"updateMask"_s).toObject();
            for (const QString& key : maskObject.keys())
                if (key != u"fieldPaths"_s)
                    return malformed(u"unknown member "_s + key + u" of a mask"_s);
            QStringList paths;
            if (maskObject.contains(u"fieldPaths"_s)) {
                if (!maskObject.value(u"fieldPaths"_s).isArray())
                    return malformed(u"updateMask.fieldPaths is not a list"_s);
                for (const QJsonValue& p : maskObject.value(u"fieldPaths"_s).toArray()) {
                    if (!p.isString())
                        return malformed(u"a field path of the mask is not a text"_s);
                    paths.append(p.toString());
                }
            }
            // Engaged even if updateMask has no fieldPaths. Such an empty mask touches no field,
            // which suits a write that only sets server times: the stored fields remain and the
            // transforms are added. Without a mask the same write would clear the document first.
            write.mask.emplace();
            if (std::optional<Response> refused = readMask(paths, *write.mask))
                return *refused;
        }

        if (w.contains(u"updateTransforms"_s)) {
            if (!w.value(u"updateTransforms"_s).isArray())
                return malformed(u"updateTransforms is not a list"_s);
            for (const QJsonValue& t : w.value(u"updateTransforms"_s).toArray()) {
                const QJsonObject transform = t.toObject();
                const QStringList keys = transform.keys();
                // A transform must hold exactly fieldPath and setToServerValue. Other kinds, such
                // as an increment, are refused with their keys named in the message.
                if (!transform.contains(u"fieldPath"_s) || keys.size() != 2 || !transform.contains(u"setToServerValue"_s))
                    return malformed(u"a field transform other than setToServerValue: "_s + keys.join(u", "_s));
                if (transform.value(u"setToServerValue"_s) != u"REQUEST_TIME"_s)
                    return malformed(u"setToServerValue is not REQUEST_TIME"_s);
                const std::optional<QStringList> field = FirestoreValues::parseFieldPath(transform.value(u"fieldPath"_s).toString());
                if (!field)
                    return malformed(u"malformed field path "_s + transform.value(u"fieldPath"_s).toString());
                // Paths that are equal or contain one another are refused here as well: a time set
                // at a would wipe out one set at a.b before it.
                for (const QStringList& other : write.serverTimes)
                    if (isPrefix(other, *field) || isPrefix(*field, other))
                        return malformed(u"overlapping field paths in the transforms: "_s + field->join(u'.'));
                write.serverTimes.append(*field);
            }
        }

        if (w.contains(u"currentDocument"_s)) {
            // A value that is not an object becomes an empty one here and is refused by the size
            // test.
            const QJsonObject precondition = w.value(u"currentDocument"_s).toObject();
            if (precondition.size() != 1)
                return malformed(u"currentDocument holds one of exists and updateTime"_s);
            if (precondition.contains(u"exists"_s)) {
                if (!precondition.value(u"exists"_s).isBool())
                    return malformed(u"currentDocument.exists is not a boolean"_s);
                // Turned into the text form that patchDocument() takes from the address, so
                // written() handles both calls alike.
                write.exists = precondition.value(u"exists"_s).toBool() ? u"true"_s : u"false"_s;
            } else if (precondition.value(u"updateTime"_s).isString()) {
                write.updateTime = precondition.value(u"updateTime"_s).toString();
            } else {
                return malformed(u"currentDocument holds one of exists and updateTime"_s);
            }
        }
        if (std::optional<Response> refused = checkWrite(write))
            return *refused;
        writes.append(write);
    }

    // The writes in order, all or none, at one time.
    QMap<QString, Stored> documents = m_documents;
    QString commitTime;
    // Draws a time on the first call and repeats it afterwards, so a commit of three writes moves
    // the clock by one step and gives all three the same updateTime.
    const std::function<QString()> time = [this, &commitTime] {
        if (commitTime.isEmpty())
            commitTime = nextTime();
        return commitTime;
    };
    QList<std::pair<QString, Stored>> changes;
    QJsonArray results;
    for (const Write& write : writes) {
        // Each write is judged against the copy with the earlier ones applied. A commit may thus
        // create a document and then, in a later write, require that it exists.
        const std::variant<Response, Stored> outcome = written(write, caller, documents, time);
        if (const Response* refused = std::get_if<Response>(&outcome))
            return *refused;
        const Stored& stored = std::get<Stored>(outcome);
        documents.insert(write.path, stored);
        changes.append({write.path, stored});
        QJsonObject result{{u"updateTime"_s, stored.updateTime}};
        // One result per transform, in their order. They all carry the updateTime, since written()
        // sets the server times from that same value.
        if (!write.serverTimes.isEmpty()) {
            QJsonArray transformed;
            for (qsizetype i = 0; i < write.serverTimes.size(); ++i)
                transformed.append(QJsonObject{{u"timestampValue"_s, stored.updateTime}});
            result.insert(u"transformResults"_s, transformed);
        }
        results.append(result);
    }
    QJsonObject answer;
    if (!results.isEmpty())
        answer.insert(u"writeResults"_s, results);
    // For a commit without writes this is the call that draws the time, so commitTime is present
    // in that case too.
    answer.insert(u"commitTime"_s, time());
    return store(changes, jsonResponse(QJsonDocument(answer)));
}

// Removes the document at once and not through store(), so a hold on writes does not delay it.
// Deleting a document that does not exist is answered like any other deletion, with an empty
// object.
Response FirestoreFake::deleteDocument(const QString& path, const Request& request, const Caller& caller)
{
    QString unknown;
    if (!onlyKeys(request.query, {u"currentDocument.exists"_s, u"currentDocument.updateTime"_s}, unknown))
        return malformed(u"unknown parameter "_s + unknown + u" of delete"_s);
    if (!LocalRules::canWriteDocument(caller.uid, path.split(u'/')))
        return denied();
    m_documents.remove(path);
    return jsonResponse(QJsonDocument(QJsonObject()));
}

// Reads the whole query first, then filters the documents of one collection, sorts them and cuts
// to the limit. A part of the query language that is not supported is refused, not ignored, since
// ignoring it would return wrong rows.
Response FirestoreFake::runQuery(const QString& parent, const Request& request, const Caller& caller)
{
    if (!request.query.isEmpty())
        return malformed(u"parameters in the address of a query"_s);
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return malformed(u"the body of a query is not a JSON object"_s);
    const QJsonObject outer = body.object();
    if (outer.keys() != QStringList{u"structuredQuery"_s} || !outer.value(u"structuredQuery"_s).isObject())
        return malformed(u"a query body holds exactly a structuredQuery"_s);
    const QJsonObject query = outer.value(u"structuredQuery"_s).toObject();
    static const QStringList known{u"select"_s, u"from"_s,  u"where"_s,  u"orderBy"_s,
                                   u"startAt"_s, u"endAt"_s, u"offset"_s, u"limit"_s};
    for (const QString& key : query.keys()) {
        if (!known.contains(key))
            return malformed(u"unknown member "_s + key + u" of a structured query"_s);
        if (key == u"select"_s || key == u"startAt"_s || key == u"endAt"_s || key == u"offset"_s)
            return malformed(key + u" is not kept by this fake"_s);
    }
    const QJsonArray from = query.value(u"from"_s).toArray();
    if (from.size() != 1 || !from.first().toObject().value(u"collectionId"_s).isString())
        return malformed(u"a query reads one collection"_s);
    const QJsonObject selector = from.first().toObject();
    // A query over all collections of one id is answered as a denial, so unlike the unsupported
    // members above it is not noted in m_problems.
    if (selector.value(u"allDescendants"_s).toBool())
        return denied();
    const QString collectionId = selector.value(u"collectionId"_s).toString();
    if (collectionId.isEmpty() || collectionId.contains(u'/'))
        return malformed(u"malformed collectionId"_s);
    // The parent is a document or the root: users/u1 with the id notes reads users/u1/notes, and
    // an empty parent with the id users reads users.
    const QString collection = parent.isEmpty() ? collectionId : parent + u'/' + collectionId;
    const QString prefix = u"projects/"_s + m_projectId + u"/databases/(default)/documents/"_s;

    // The filters: field filters, alone or joined by AND.
    struct Filter {
        QStringList field;  // empty: the document's name
        QString op;
        QJsonObject value;
    };
    QList<Filter> filters;
    QString problem;
    // Reads a field reference of a filter or an order. __name__ gives an empty path, which
    // valueOf() later takes as the document's name. On false the reason is in `problem`.
    const auto readField = [&](const QJsonObject& reference, QStringList& out) {
        const QString p = reference.value(u"fieldPath"_s).toString();
        if (p == u"__name__"_s) {
            out.clear();
            return true;
        }
        const std::optional<QStringList> segments = FirestoreValues::parseFieldPath(p);
        if (!segments) {
            problem = u"malformed field path "_s + p;
            return false;
        }
        out = *segments;
        return true;
    };
    // Flattens the filter tree into `filters`, which is enough because AND is the only way to join
    // them: an AND of x and an AND of y and z gives three entries. It is a std::function because
    // it calls itself. Whenever it returns false, `problem` says why.
    std::function<bool(const QJsonObject&)> readFilter = [&](const QJsonObject& filter) -> bool {
        if (filter.size() != 1) {
            problem = u"a filter is one of fieldFilter or compositeFilter"_s;
            return false;
        }
        if (filter.contains(u"compositeFilter"_s)) {
            const QJsonObject composite = filter.value(u"compositeFilter"_s).toObject();
            if (composite.value(u"op"_s) != u"AND"_s || !composite.value(u"filters"_s).isArray()) {
                problem = u"a composite filter other than AND"_s;
                return false;
            }
            for (const QJsonValue& f : composite.value(u"filters"_s).toArray())
                if (!readFilter(f.toObject()))
                    return false;
            return true;
        }
        if (!filter.contains(u"fieldFilter"_s)) {
            problem = u"a filter other than a field filter"_s;
            return false;
        }
        const QJsonObject f = filter.value(u"fieldFilter"_s).toObject();
        Filter parsed;
        if (!readField(f.value(u"field"_s).toObject(), parsed.field))
            return false;
        parsed.op = f.value(u"op"_s).toString();
        static const QStringList ops{u"LESS_THAN"_s, u"LESS_THAN_OR_EQUAL"_s, u"GREATER_THAN"_s, u"GREATER_THAN_OR_EQUAL"_s,
                                     u"EQUAL"_s, u"NOT_EQUAL"_s};
        if (!ops.contains(parsed.op)) {
            problem = u"unsupported filter operator "_s + parsed.op;
            return false;
        }
        parsed.value = f.value(u"value"_s).toObject();
        // Run for its exception only, so that later comparisons work on a well-formed typed value.
        try {
            FirestoreValues::fromValue(parsed.value);
        } catch (const DocumentError& e) {
            problem = e.message();
            return false;
        }
        // A name is compared as a full reference, and only within the queried collection. For the
        // collection rooms, a reference to rooms/r1 is accepted and one to users/u1 is not.
        if (parsed.field.isEmpty()) {
            const QString target = parsed.value.value(u"referenceValue"_s).toString();
            if (!target.startsWith(prefix) || LocalPaths::parentOf(target.mid(prefix.size())) != collection) {
                problem = u"__name__ is compared with a document of another collection"_s;
                return false;
            }
        }
        filters.append(parsed);
        return true;
    };
    if (query.contains(u"where"_s) && !readFilter(query.value(u"where"_s).toObject()))
        return malformed(problem);

    struct Order {
        QStringList field;
        bool descending = false;
    };
    QList<Order> orders;
    for (const QJsonValue& o : query.value(u"orderBy"_s).toArray()) {
        Order order;
        if (!readField(o.toObject().value(u"field"_s).toObject(), order.field))
            return malformed(problem);
        const QString direction = o.toObject().value(u"direction"_s).toString(u"ASCENDING"_s);
        if (direction != u"ASCENDING"_s && direction != u"DESCENDING"_s)
            return malformed(u"unknown direction "_s + direction);
        order.descending = direction == u"DESCENDING"_s;
        orders.append(order);
    }
    // An inequality on a field needs that field first in the order.
    for (const Filter& f : filters)
        if (f.op != u"EQUAL"_s && (orders.isEmpty() || orders.first().field != f.field) && !(orders.isEmpty() && f.field.isEmpty()))
            return malformed(u"the first orderBy must be the field of the inequality filter"_s);
    // -1 stands for no limit, as 0 is a valid limit that returns no rows.
    int limit = -1;
    if (query.contains(u"limit"_s)) {
        const QJsonValue l = query.value(u"limit"_s);
        // toInt() gives 0 for a number that is not whole, so 2.5 differs from it and is refused. A
        // limit sent as text is refused as well.
        if (!l.isDouble() || l.toDouble() != double(l.toInt()) || l.toInt() < 0)
            return malformed(u"limit is not a count"_s);
        limit = l.toInt();
    }

    if (!LocalRules::canListCollection(caller.uid, isAdmin(caller), collection.split(u'/')))
        return denied();

    struct Row {
        QString path;
        // One value per entry of `orders`, at the same index; the sort relies on that.
        QList<QJsonObject> keys;
    };
    const auto valueOf = [&](const QString& path, const Stored& stored, const QStringList& field) -> std::optional<QJsonObject> {
        if (field.isEmpty())
            return QJsonObject{{u"referenceValue"_s, prefix + path}};
        return typedAt(stored.fields, field);
    };
    // Names the type by the value's single key and puts whole and floating numbers together, so an
    // integer 7 and a double 7.5 can be compared. The value must not be empty, as its first key is
    // read without a check.
    const auto group = [](const QJsonObject& v) {
        const QString kind = v.begin().key();
        return kind == u"doubleValue"_s ? u"integerValue"_s : kind;
    };
    QList<Row> rows;
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (LocalPaths::parentOf(it.key()) != collection)
            continue;
        bool keep = true;
        for (const Filter& f : filters) {
            const std::optional<QJsonObject> v = valueOf(it.key(), *it, f.field);
            // A document without the field drops out under every operator, NOT_EQUAL included.
            // Otherwise the types must agree: a filter age > 5 can match 7.5 but not the text "7".
            // NOT_EQUAL skips that test, as a value of another type may differ too.
            if (!v || (f.op != u"NOT_EQUAL"_s && group(*v) != group(f.value))) {
                keep = false;
                break;
            }
            const int c = FirestoreValues::compare(*v, f.value);
            keep = (f.op == u"LESS_THAN"_s && c < 0) || (f.op == u"LESS_THAN_OR_EQUAL"_s && c <= 0)
                || (f.op == u"GREATER_THAN"_s && c > 0) || (f.op == u"GREATER_THAN_OR_EQUAL"_s && c >= 0)
                || (f.op == u"EQUAL"_s && c == 0) || (f.op == u"NOT_EQUAL"_s && c != 0);
            if (!keep)
                break;
        }
        Row row{it.key(), {}};
        for (const Order& o : orders) {
            const std::optional<QJsonObject> v = valueOf(it.key(), *it, o.field);
            // A document that lacks a field of the order is left out of the result, as Firestore
            // does. This also keeps rows with too few keys away from the sort.
            if (!v) {
                keep = false;
                break;
            }
            row.keys.append(*v);
        }
        if (keep)
            rows.append(row);
    }
    // Ties by name, in the direction of the last order.
    const bool lastDescending = !orders.isEmpty() && orders.last().descending;
    // Goes through the orders until two values differ, then falls back on the path. With score
    // descending and a = 3, b = 5, c = 3 the result is b, c, a: the tie between a and c follows
    // the descending direction. Leaving out the common prefix changes nothing, as the rows are
    // from one collection.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (qsizetype i = 0; i < orders.size(); ++i) {
            const int c = FirestoreValues::compare(a.keys.at(i), b.keys.at(i));
            if (c != 0)
                return orders.at(i).descending ? c > 0 : c < 0;
        }
        const int c = FirestoreValues::compare(QJsonObject{{u"referenceValue"_s, a.path}}, QJsonObject{{u"referenceValue"_s, b.path}});
        return lastDescending ? c > 0 : c < 0;
    });
    // Cut only after sorting, or the limit would pick rows by their place in the map instead of by
    // the requested order.
    if (limit >= 0 && rows.size() > limit)
        rows.resize(limit);

    // Drawn once, so the rows of one answer share a read time.
    const QString readTime = nextTime();
    QJsonArray answer;
    for (const Row& row : rows)
        answer.append(QJsonObject{{u"document"_s, documentJson(row.path, m_documents.value(row.path))}, {u"readTime"_s, readTime}});
    // An empty result is still a list of one element, holding only the read time. Readers must
    // therefore skip elements without a document instead of counting them as rows.
    if (answer.isEmpty())
        answer.append(QJsonObject{{u"readTime"_s, readTime}});
    return jsonResponse(QJsonDocument(answer));
}
