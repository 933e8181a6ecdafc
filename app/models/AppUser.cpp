/*
 * Builds a user from a stored document or a variant map, and writes one back to a map. Documents
 * are read strictly, with an exception for a field of the wrong type, while maps are read
 * leniently. The avatar is optional and keeps its absence through a trip to a map and back.
 */
#include "AppUser.h"

#include "services/AppException.h"

namespace {

// A missing or null field reads as empty text; a number, for instance, throws.
QString textField(const QJsonObject& data, const QString& name)
{
    const QJsonValue value = data.value(name);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw AppException(u"users: field "_qs + name + u" is not a text"_qs);
    return value.toString();
}

} // namespace

AppUser AppUser::fromFirestore(const DocumentSnapshot& snapshot)
{
    if (!snapshot.exists)
        throw AppException(u"The user document "_qs + snapshot.path + u" does not exist"_qs);
    AppUser user;
    user.uid = snapshot.id;
    user.name = textField(snapshot.data, u"name"_qs);
    user.email = textField(snapshot.data, u"email"_qs);
    const QJsonValue avatar = snapshot.data.value(u"avatarUrl"_qs);
    if (avatar.isString())
        user.avatarUrl = avatar.toString();
    else if (!avatar.isNull() && !avatar.isUndefined())
        throw AppException(u"users: field avatarUrl is not a text"_qs);
    return user;
}

QVariantMap AppUser::toVariantMap() const
{
    // A missing avatar is written as a null pointer value, so the key is present either way.
    return {{u"uid"_qs, uid},
            {u"name"_qs, name},
            {u"email"_qs, email},
            {u"avatarUrl"_qs, avatarUrl ? QVariant(*avatarUrl) : QVariant::fromValue(nullptr)}};
}

AppUser AppUser::fromVariantMap(const QVariantMap& map)
{
    AppUser user;
    user.uid = map.value(u"uid"_qs).toString();
    user.name = map.value(u"name"_qs).toString();
    user.email = map.value(u"email"_qs).toString();
    const QVariant avatar = map.value(u"avatarUrl"_qs);
    // The type test turns that null, or a missing key, into no avatar rather than an empty
    // address.
    if (avatar.typeId() == QMetaType::QString)
        user.avatarUrl = avatar.toString();
    return user;
}
