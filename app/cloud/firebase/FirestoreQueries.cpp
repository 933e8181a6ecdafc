// The reads of collections: pages of a list, structured queries, a query over known documents.
#include "FirestoreQueries.h"

#include "FirestoreTransport.h"
#include "FirestoreValues.h"
#include "cloud/local/LocalJson.h"
#include "cloud/local/LocalPaths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Firestore {

namespace {

// Upper bound on one list request. With a limit of 650, full pages are asked for as 300, 300 and
// then 50; without a limit each request asks for 300.
constexpr int kPageSize = 300;

} // namespace

// Filters first, then sorts, then cuts: the limit counts documents in the requested order, so
// cutting any earlier would keep the wrong ones.
QList<DocumentSnapshot> arrange(QList<DocumentSnapshot> documents, const CollectionQuery& query)
{
    // Without an order field the id is the key, which matches the __name__ order that runQuery
    // asks the service for.
    const auto keyOf = [&](const DocumentSnapshot& d) {
        return query.orderBy.isEmpty() ? QJsonValue(d.id) : LocalJson::field(d.data, query.orderBy);
    };
    documents.removeIf([&](const DocumentSnapshot& d) {
        const QJsonValue key = keyOf(d);
        // A document without the order field is dropped even when there are no bounds, as
        // Firestore leaves such documents out of an ordered query.
        if (key.isUndefined())
            return true;
        if (!query.startAt && !query.endAt)
            return false;
        // Bounds are texts, so a bounded query keeps text keys alone: a field holding 5 passes
        // when there are no bounds and is dropped as soon as one is set.
        if (!key.isString())
            return true;
        // Both ends are inclusive: startAt "b" with endAt "d" keeps "b" and "d", and drops "a" and
        // "da".
        return (query.startAt && LocalJson::compareText(key.toString(), *query.startAt) < 0)
            || (query.endAt && LocalJson::compareText(key.toString(), *query.endAt) > 0);
    });
    std::stable_sort(documents.begin(), documents.end(), [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        int c = LocalJson::compare(keyOf(a), keyOf(b));
        // Equal keys fall back to the id, so the order does not depend on how the documents came
        // in. The direction is applied afterwards and so reverses the ids of tied documents too.
        if (c == 0)
            c = LocalJson::compareText(a.id, b.id);
        return query.descending ? c > 0 : c < 0;
    });
    // Zero or a negative limit means no limit, here as in runQuery and listCollection.
    if (query.limit > 0 && documents.size() > query.limit)
        documents.resize(query.limit);
    return documents;
}

namespace {

// The value must already be in typed form, such as a stringValue object; it is put into the filter
// unchanged.
QJsonObject fieldFilter(const QString& field, const char* op, const QJsonObject& value)
{
    return {{u"fieldFilter"_s,
             QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, field}}}, {u"op"_s, QString::fromLatin1(op)}, {u"value"_s, value}}}};
}

QCoro::Task<QList<DocumentSnapshot>> runQuery(std::shared_ptr<Shared> s, QString collection, CollectionQuery query)
{
    // "users/u1/notes" splits into the parent "users/u1" and the collection id "notes". A
    // top-level "users" gives an empty parent, which call takes as the root.
    const QString parent = collection.section(u'/', 0, -2);
    const QString collectionId = collection.section(u'/', -1);
    QString orderField = u"__name__"_s;
    if (!query.orderBy.isEmpty()) {
        QStringList segments = query.orderBy.split(u'.');
        // "a..b" or a leading dot yields an empty segment, which quoteSegment would turn into a
        // bare pair of backticks. Throwing here stops the query before a request is sent.
        if (segments.contains(QString()))
            throw failure(u"invalid-argument"_s, u"Invalid field path: \""_s + query.orderBy + u"\""_s);
        orderField = FirestoreValues::fieldPath(segments);
    }
    // Firestore compares __name__ with document references, not with texts, so a bound on the id
    // is expanded to the full name of that document in this collection.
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
    // A single filter stands by itself under "where", two are joined by AND, and without bounds
    // "where" is left out.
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
        // Firestore also streams items that carry no document, for instance just a read time when
        // nothing matched. They are skipped, so an empty result gives an empty list.
        if (document.isUndefined())
            continue;
        documents.append(parseDocument(*s, document).snapshot);
        // Checked after parsing, since the path is derived from the document's name; one stray
        // document fails the whole read.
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
        // The loop goes on only while fewer than limit documents are held, so the size asked for
        // is at least 1.
        Query query{{u"pageSize"_s, QString::number(limit > 0 ? std::min(limit - int(documents.size()), kPageSize) : kPageSize)}};
        if (!pageToken.isEmpty())
            query.append({u"pageToken"_s, pageToken});
        const QJsonObject answer = (co_await getJson(s, collection, query)).toObject();
        const QJsonValue page = answer.value(u"documents"_s);
        // An absent list means an empty page, and toArray then yields nothing to loop over; any
        // other type is an error.
        if (!page.isUndefined() && !page.isArray())
            throw unreadableAnswer(u"the list's documents are not a list"_s);
        for (const QJsonValue& document : page.toArray()) {
            documents.append(parseDocument(*s, document).snapshot);
            if (LocalPaths::parentOf(documents.last().path) != collection)
                throw unreadableAnswer(u"a document of another collection"_s);
        }
        const QString next = answer.value(u"nextPageToken"_s).toString();
        // A token that repeats the one just sent would make this loop fetch the same page forever.
        if (!next.isEmpty() && next == pageToken)
            throw unreadableAnswer(u"the same page again"_s);
        pageToken = next;
    } while (!pageToken.isEmpty() && (limit <= 0 || documents.size() < limit));
    // The page size is a request, not a guarantee, so a longer answer is still cut to the limit.
    if (limit > 0 && documents.size() > limit)
        documents.resize(limit);
    co_return documents;
}

} // namespace

// A limit alone does not call for a structured query, because listCollection applies it itself
// while paging.
QCoro::Task<QList<DocumentSnapshot>> readCollection(std::shared_ptr<Shared> s, QString collection, CollectionQuery query)
{
    // A plain read in id order is a list; anything else a structured query.
    if (query.orderBy.isEmpty() && !query.descending && !query.startAt && !query.endAt)
        co_return co_await listCollection(s, collection, query.limit);
    co_return co_await runQuery(s, collection, query);
}

} // namespace Firestore
