/*
 * Decides who may read, write or list from the path segments, the user id and an admin flag that
 * the caller supplies, with owns as the test the document rules share; nothing here looks into the
 * store.
 */
#include "LocalRules.h"

using namespace Qt::StringLiterals;

namespace LocalRules {

namespace {
bool owns(const QString& uid, const QStringList& segments)
{
    return !uid.isEmpty() && segments.size() >= 2 && segments.at(0) == u"users"_s && segments.at(1) == uid;
}
} // namespace

bool canReadDocument(const QString& uid, bool admin, const QStringList& segments)
{
    if (uid.isEmpty())
        return false;
    // An administrator's extra right covers exactly two segments: "users/u1", but not
    // "users/u1/dossiers/d1".
    return owns(uid, segments) || (admin && isUserDocument(segments));
}

bool canWriteDocument(const QString& uid, const QStringList& segments)
{
    return owns(uid, segments);
}

bool canListCollection(const QString& uid, bool admin, const QStringList& segments)
{
    if (uid.isEmpty())
        return false;
    if (segments.size() == 1 && segments.at(0) == u"users"_s)
        return admin;
    return segments.size() >= 3 && owns(uid, segments);
}

bool isProtectedUserField(const QString& fieldPath)
{
    // The dot matters: "roles.admin" is protected, "rolesOld" is not.
    return fieldPath == u"roles"_s || fieldPath.startsWith(u"roles."_s);
}

bool canAccessFile(const QString& uid, const QStringList& segments)
{
    if (uid.isEmpty() || segments.size() < 3 || segments.at(1) != uid)
        return false;
    return segments.at(0) == u"user_avatars"_s || segments.at(0) == u"users"_s;
}

} // namespace LocalRules
