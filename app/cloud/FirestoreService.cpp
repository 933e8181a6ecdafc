/*
 * Maps user ids to users/<uid> paths and forwards each operation to the CloudDocuments it was
 * given, which it does not own.
 */
#include "FirestoreService.h"

std::unique_ptr<DocumentListener> FirestoreService::listenUser(const QString& uid) const
{
    return m_documents->listenDocument(getUser(uid));
}

QCoro::Task<DocumentSnapshot> FirestoreService::readUser(QString uid) const
{
    co_return co_await m_documents->get(getUser(uid));
}

QCoro::Task<> FirestoreService::setUserData(QString uid, QJsonObject fields) const
{
    // Merging keeps the stored fields that are not named here, whereas updateUserData is refused
    // with "not-found" when the document is missing.
    co_await m_documents->set(getUser(uid), fields, true);
}

QCoro::Task<> FirestoreService::updateUserData(QString uid, QJsonObject fields) const
{
    co_await m_documents->update(getUser(uid), fields);
}

QCoro::Task<> FirestoreService::deleteUser(QString uid) const
{
    co_await m_documents->remove(getUser(uid));
}
