#pragma once
#include "FirestorePendingWrites.h"

#include <QString>
#include <memory>

// The listeners: live reads of a document or a collection, polled, read again after the
// program's own answered writes and a change of user, showing the pending writes on top.
namespace Firestore {

std::unique_ptr<DocumentListener> documentListener(std::shared_ptr<Shared> s, QString path);
std::unique_ptr<CollectionListener> collectionListener(std::shared_ptr<Shared> s, QString collection, CollectionQuery query);

} // namespace Firestore
