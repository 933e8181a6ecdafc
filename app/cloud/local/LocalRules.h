#pragma once
#include <QString>
#include <QStringList>

// The access rules of the local cloud, like a deployment's security rules. `uid` is the
// signed-in user (empty: nobody, who may do nothing); paths are given by their segments.
namespace LocalRules {

// users/<uid> itself.
inline bool isUserDocument(const QStringList& segments)
{
    return segments.size() == 2 && segments.at(0) == QStringLiteral("users");
}

// users/<uid> and everything below it, for its owner; any user document for an administrator.
bool canReadDocument(const QString& uid, bool admin, const QStringList& segments);
// users/<uid> and everything below it, for its owner.
bool canWriteDocument(const QString& uid, const QStringList& segments);
// Collections below users/<uid> for their owner; the users collection for an administrator.
bool canListCollection(const QString& uid, bool admin, const QStringList& segments);
// Whether a field (or a dotted field path) of users/<uid> may be written by a client: never
// "roles" nor anything inside it.
bool isProtectedUserField(const QString& fieldPath);
// user_avatars/<uid>/** and users/<uid>/**, for their owner.
bool canAccessFile(const QString& uid, const QStringList& segments);

} // namespace LocalRules
