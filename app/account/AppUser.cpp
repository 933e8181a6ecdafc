/*
 * Turns a user document into an AppUser and carries that value to QML and back. Reading from the
 * cloud is strict: types are checked first, then lengths, and a breach throws. Reading back from a
 * map applies no bounds and leaves missing texts empty.
 */
#include "AppUser.h"

#include "core/AppException.h"

using namespace Qt::StringLiterals;

namespace {

QString textField(const QJsonObject& data, const QString& name)
{
    const QJsonValue value = data.value(name);
    // An absent or null field is allowed and reads as empty text; a number or a boolean, say,
    // throws.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw AppException(u"users: field "_s + name + u" is not a text"_s);
    return value.toString();
}

// A value over its bound is never laid out: the whole document is set aside, said in one
// sentence that does not repeat the value.
void checkBound(const DocumentSnapshot& snapshot, const QString& field, const QString& value, qsizetype bound)
{
    // The bound itself is allowed: with 1024, a name of 1024 units passes and one of 1025 throws.
    if (value.size() > bound)
        throw AppException(u"The user document "_s + snapshot.path + u" is set aside: its field "_s + field + u" holds "_s
                           + QString::number(value.size()) + u" characters, more than the "_s + QString::number(bound)
                           + u" a user's "_s + field + u" may have."_s);
}

} // namespace

AppUser AppUser::fromFirestore(const DocumentSnapshot& snapshot)
{
    if (!snapshot.exists)
        throw AppException(u"The user document "_s + snapshot.path + u" does not exist"_s);
    AppUser user;
    user.uid = snapshot.id;
    user.name = textField(snapshot.data, u"name"_s);
    user.email = textField(snapshot.data, u"email"_s);
    // Kept apart from textField so that an absent or null avatar stays nullopt instead of becoming
    // empty text.
    const QJsonValue avatar = snapshot.data.value(u"avatarUrl"_s);
    if (avatar.isString())
        user.avatarUrl = avatar.toString();
    else if (!avatar.isNull() && !avatar.isUndefined())
        throw AppException(u"users: field avatarUrl is not a text"_s);
    checkBound(snapshot, u"name"_s, user.name, kMaxName);
    checkBound(snapshot, u"email"_s, user.email, kMaxEmail);
    checkBound(snapshot, u"avatarUrl"_s, user.avatarUrl.value_or(QString()), kMaxAvatarUrl);
    return user;
}

QVariantMap AppUser::toVariantMap() const
{
    // fromValue(nullptr) reaches QML as null, where an empty QVariant would be undefined.
    return {{u"uid"_s, uid},
            {u"name"_s, name},
            {u"email"_s, email},
            {u"avatarUrl"_s, avatarUrl ? QVariant(*avatarUrl) : QVariant::fromValue(nullptr)}};
}

AppUser AppUser::fromVariantMap(const QVariantMap& map)
{
    AppUser user;
    user.uid = map.value(u"uid"_s).toString();
    user.name = map.value(u"name"_s).toString();
    user.email = map.value(u"email"_s).toString();
    const QVariant avatar = map.value(u"avatarUrl"_s);
    // The null written by toVariantMap is no QString, so it comes back as nullopt.
    if (avatar.typeId() == QMetaType::QString)
        user.avatarUrl = avatar.toString();
    return user;
}
