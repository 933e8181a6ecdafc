/*
 * Converts a dossier's record to and from JSON, with dates as local time text. fromJson is strict
 * about the scalar fields and lenient about the lists, and reads the same keys that toJson writes,
 * so a key changed in one must change in the other.
 */
#include "DossierInfo.h"

#include "core/AppException.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Only the type is checked: an empty string passes, while a missing key or a number throws.
QString requiredText(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        throw AppException(u"Champ \""_s + key + u"\" manquant ou invalide."_s);
    return value.toString();
}

// A missing list is read as empty. Items that are not strings become empty strings, so the count
// stays the same.
QStringList texts(const QJsonObject& json, const QString& key)
{
    QStringList list;
    for (const QJsonValue& value : json.value(key).toArray())
        list.append(value.toString());
    return list;
}

} // namespace

QString DossierInfo::isoDate(const QDateTime& time)
{
    // The text carries no offset, so it is only right when read back in the same time zone.
    return time.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

QDateTime DossierInfo::parseIsoDate(const QString& text)
{
    // Text without an offset is taken as local time, matching isoDate. Text with one is converted:
    // 12:00Z becomes 13:00 on a machine at UTC+1.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    return time.toLocalTime();
}

DossierInfo DossierInfo::fromJson(const QJsonObject& json)
{
    DossierInfo info;
    info.id = requiredText(json, u"id"_s);
    const QString date = requiredText(json, u"productionDate"_s);
    info.productionDate = parseIsoDate(date);
    // parseIsoDate answers an invalid date instead of throwing, so the check is made here.
    if (!info.productionDate.isValid())
        throw AppException(u"Date de production invalide: "_s + date);
    info.name = requiredText(json, u"name"_s);
    info.category = requiredText(json, u"category"_s);
    info.filePath = requiredText(json, u"filePath"_s);
    info.departAirportCodes = texts(json, u"departAirportCodes"_s);
    info.arriveeAirportCodes = texts(json, u"arriveeAirportCodes"_s);
    info.enRouteAirportCodes = texts(json, u"enRouteAirportCodes"_s);
    info.selectedOptions = texts(json, u"selectedOptions"_s);
    return info;
}

QJsonObject DossierInfo::toJson() const
{
    return {
        {u"id"_s, id},
        {u"productionDate"_s, isoDate(productionDate)},
        {u"name"_s, name},
        {u"category"_s, category},
        {u"filePath"_s, filePath},
        {u"departAirportCodes"_s, QJsonArray::fromStringList(departAirportCodes)},
        {u"arriveeAirportCodes"_s, QJsonArray::fromStringList(arriveeAirportCodes)},
        {u"enRouteAirportCodes"_s, QJsonArray::fromStringList(enRouteAirportCodes)},
        {u"selectedOptions"_s, QJsonArray::fromStringList(selectedOptions)},
    };
}

// The id and the other fields stay as they are, so the copy still stands for the same dossier.
DossierInfo DossierInfo::copyWith(const QString& newFilePath, const QString& newName) const
{
    DossierInfo copy = *this;
    copy.filePath = newFilePath;
    copy.name = newName;
    return copy;
}
