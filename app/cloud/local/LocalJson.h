#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Field operations of the local document store, with the cloud's semantics.
namespace LocalJson {

// `patch` merged into `base`: a map merges into a map member by member, at every depth; any
// other value (an empty map included) replaces what was there.
QJsonObject deepMerge(QJsonObject base, const QJsonObject& patch);

// The value at a dotted field path ("roles.admin"); undefined when absent.
QJsonValue field(const QJsonObject& data, const QString& fieldPath);
// Sets the value at a dotted field path, making maps on the way.
void setField(QJsonObject& data, const QString& fieldPath, const QJsonValue& value);

// The cloud's order of values: null, booleans, numbers, texts (by their UTF-8 bytes), lists,
// maps. Negative, zero or positive like strcmp.
int compare(const QJsonValue& a, const QJsonValue& b);
int compareText(const QString& a, const QString& b);

} // namespace LocalJson
