#pragma once
#include "FirestorePendingWrites.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The writes as the document service takes them: sets (a merge masked by its leaf paths, a
// replace of users/<uid> that keeps the roles), sets with server-time fields as a commit,
// updates of dotted field paths, and removals.
namespace Firestore {

// users/<uid>.
bool isUserDocument(const QString& path);
// The roles of users/<uid> are the administrator functions' alone (the rules refuse a change;
// a write of the same roles is refused here too).
DocumentError rolesRefused();

QCoro::Task<> sendSet(std::shared_ptr<Shared> s, QString path, QJsonObject data, bool merge);
// A set whose server-time fields the service fills in: one write of a commit, the update as
// sendSet would send it (a merge masked by the leaf paths of the data, a replace without a
// mask, which replaces the whole document) and the fields' transforms after it.
QCoro::Task<> commitSet(std::shared_ptr<Shared> s, QString path, QJsonObject data, bool merge, QList<QStringList> serverTimes);
QCoro::Task<> sendUpdate(std::shared_ptr<Shared> s, QString path, QJsonObject fields);
QCoro::Task<> removeRemote(std::shared_ptr<Shared> s, QString path);

} // namespace Firestore
