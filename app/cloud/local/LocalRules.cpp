#include "LocalRules.h"

namespace LocalRules {

namespace {
bool owns(const QString& uid, const QStringList& segments)
{
    return !uid.isEmpty() && segments.size() >= 2 && segments.at(0) == u"users"_qs && segments.at(1) == uid;
}
} // namespace

bool canReadDocument(const QString& uid, bool admin, const QStringList& segments)
{
    if (uid.isEmpty())
        return false;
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
    if (segments.size() == 1 && segments.at(0) == u"users"_qs)
        return admin;
    return segments.size() >= 3 && owns(uid, segments);
}

bool isProtectedUserField(const QString& fieldPath)
{
    return fieldPath == u"roles"_qs || fieldPath.startsWith(u"roles."_qs);
}

bool canAccessFile(const QString& uid, const QStringList& segments)
{
    if (uid.isEmpty() || segments.size() < 3 || segments.at(1) != uid)
        return false;
    return segments.at(0) == u"user_avatars"_qs || segments.at(0) == u"users"_qs;
}

} // namespace LocalRules
