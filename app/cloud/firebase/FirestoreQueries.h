#pragma once
#include "FirestorePendingWrites.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>

// The reads of collections: a plain read in id order as a list of pages, anything else as a
// structured query; and a query applied to documents known here.
namespace Firestore {

// A query's filter, order and limit applied to documents known here.
QList<DocumentSnapshot> arrange(QList<DocumentSnapshot> documents, const CollectionQuery& query);

QCoro::Task<QList<DocumentSnapshot>> readCollection(std::shared_ptr<Shared> s, QString collection, CollectionQuery query);

} // namespace Firestore
