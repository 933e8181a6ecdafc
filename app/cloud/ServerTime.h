#pragma once
#include "CloudDocuments.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The server's time of a document write (the serverTimeFields of CloudDocuments::set), in the
// one text form both backends give it back: RFC 3339 in UTC to the microsecond, the document
// service's precision, "2026-01-01T00:00:00.001123Z". The local backend writes its own clock in
// this form; the Firebase one reads the service's timestamps back in it.
namespace ServerTime {

// The text of an instant given in microseconds since 1970-01-01T00:00:00Z.
QString text(qint64 microsecondsSinceEpoch);
// The text of this machine's clock now.
QString now();
// An RFC 3339 time (any offset, 0 to 9 fractional digits, years 0001 to 9999) in the form
// above, digits past the microsecond dropped; nullopt when it is not one.
std::optional<QString> normalized(const QString& rfc3339);

// The server-time fields of a set of `data` at `path`: their dotted paths split into segments,
// and `data` without the values it holds at them (maps left empty by that go too).
// DocumentError("invalid-argument") for an empty segment, a field named twice or inside
// another, a field below a value of `data` that is not a map, and for any field on a user
// document (users/<uid>), whose writes do not take them.
QList<QStringList> take(const QString& path, QJsonObject& data, const QStringList& fields);

// `data` with `time` at each field, making maps on the way.
QJsonObject stamped(QJsonObject data, const QList<QStringList>& fields, const QString& time);

} // namespace ServerTime
