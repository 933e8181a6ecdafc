#pragma once
#include "cloud/CloudDocuments.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// The typed values of the document service's REST API and their JSON counterparts.
// JSON to typed: null, booleans, integers (as text in "integerValue"), other numbers
// ("doubleValue"), texts, lists and maps. Typed to JSON: the same back, timestamps as text in
// ServerTime's one form (UTC, microseconds, "Z"), bytes (base64) as their text, references as
// the document's path, geo points as a map of "latitude" and "longitude". A double without a
// fraction is an integer in Qt's JSON, and is written as one (the same number, the same JSON
// text). Unreadable input throws DocumentError("invalid-argument").
namespace FirestoreValues {

QJsonObject toValue(const QJsonValue& value);
QJsonValue fromValue(const QJsonValue& value);

// A document's "fields" both ways; an absent "fields" (undefined) is an empty map.
QJsonObject toFields(const QJsonObject& data);
QJsonObject fromFields(const QJsonValue& fields);

// Field paths of masks and queries: a segment other than a plain identifier is quoted with
// backticks ("`a.b`", "`it``s`" becomes "`it\`s`").
QString quoteSegment(const QString& segment);
QString fieldPath(const QStringList& segments);
// The segments of a field path as written above; nullopt when it is malformed.
std::optional<QStringList> parseFieldPath(const QString& path);

// The service's order of typed values: null, booleans, numbers, timestamps, texts (by their
// UTF-8 bytes), bytes, references, geo points, lists, maps. Negative, zero or positive.
int compare(const QJsonObject& a, const QJsonObject& b);

} // namespace FirestoreValues
