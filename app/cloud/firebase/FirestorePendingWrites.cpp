// The program's pending writes applied to what the listeners show.
#include "FirestorePendingWrites.h"

#include "FirestoreQueries.h"
#include "FirestoreWrites.h"
#include "cloud/local/LocalJson.h"
#include "cloud/local/LocalPaths.h"

using namespace Qt::StringLiterals;

namespace Firestore {

// Changes the document in place as the service is expected to. Writes build on each other, so an
// update after a delete does nothing, while a replace after it brings the document back.
void applyWrite(const PendingWrite& w, DocumentSnapshot& doc)
{
    switch (w.kind) {
    case PendingWrite::Kind::Replace: {
        // A replace of a user document carries no roles, since set() refuses them. Replacing
        // {name: A, roles: R} with {name: B} therefore shows {name: B, roles: R}.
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
        // An update does not create a document.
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

DocumentSnapshot withWrites(const DocumentSnapshot& server, const QList<PendingWrite>& writes)
{
    DocumentSnapshot view = server;
    // addWrite() appends, so the list is in call order and the latest write wins.
    for (const PendingWrite& w : writes)
        if (w.path == view.path)
            applyWrite(w, view);
    return view;
}

std::optional<QList<DocumentSnapshot>> withWrites(const QString& collection, const CollectionQuery& query,
                                                  const QList<DocumentSnapshot>& server,
                                                  const QList<PendingWrite>& writes)
{
    QList<DocumentSnapshot> view = server;
    bool changed = false;
    for (const PendingWrite& w : writes) {
        if (LocalPaths::parentOf(w.path) != collection)
            continue;
        changed = true;
        auto it = std::find_if(view.begin(), view.end(), [&](const DocumentSnapshot& d) { return d.path == w.path; });
        if (it == view.end()) {
            // A document outside the server's list starts as not existing: a replace or merge adds
            // it, while an update or delete leaves it out.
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
    // No write touched this collection, so the server's list stands as it is.
    if (!changed)
        return view;
    // The limit is checked after this step. With a limit of 10, a server list of 10 and one
    // deleted, 9 remain and there is no view; had the server sent only 7, the 6 left are the whole
    // answer.
    view = arrange(view, query);
    // A full window that lost documents: which come next only the service knows.
    if (query.limit > 0 && server.size() >= query.limit && view.size() < query.limit)
        return std::nullopt;
    return view;
}

} // namespace Firestore
