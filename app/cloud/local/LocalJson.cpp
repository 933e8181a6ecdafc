/*
 * Helpers for JSON values: merging objects, reading and setting fields by dotted path, and putting
 * values in a total order. Nested objects are handled by recursion, and compareText supplies the
 * text order for values and object keys alike.
 */
#include "LocalJson.h"

#include <QJsonArray>
#include <algorithm>
#include <cstring>

namespace LocalJson {

// Only a non-empty object meeting an object is merged: {"a": {"x": 1, "y": 2}} with {"a": {"y":
// 3}} gives {"a": {"x": 1, "y": 3}}. Anything else replaces the old value, including arrays, null
// and an empty object.
QJsonObject deepMerge(QJsonObject base, const QJsonObject& patch)
{
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const QJsonValue old = base.value(it.key());
        if (it->isObject() && !it->toObject().isEmpty() && old.isObject())
            base.insert(it.key(), deepMerge(old.toObject(), it->toObject()));
        else
            base.insert(it.key(), *it);
    }
    return base;
}

// A missing part, or a step into something that is not an object, gives Undefined, which differs
// from a stored null.
QJsonValue field(const QJsonObject& data, const QString& fieldPath)
{
    const QStringList parts = fieldPath.split(u'.');
    QJsonValue value = data;
    for (const QString& part : parts) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(part);
    }
    return value;
}

namespace {
void setIn(QJsonObject& data, const QStringList& parts, qsizetype index, const QJsonValue& value)
{
    const QString& key = parts.at(index);
    if (index == parts.size() - 1) {
        data.insert(key, value);
        return;
    }
    // toObject() returns a copy, so the changed inner object must be inserted again. A missing or
    // non-object value counts as empty: setting "a.b" to 1 in {"a": 5} gives {"a": {"b": 1}}.
    QJsonObject inner = data.value(key).toObject();
    setIn(inner, parts, index + 1, value);
    data.insert(key, inner);
}

// Values of different types are ordered by type alone, so any number sorts before any text.
int rank(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return 1;
    case QJsonValue::Double:
        return 2;
    case QJsonValue::String:
        return 3;
    case QJsonValue::Array:
        return 4;
    case QJsonValue::Object:
        return 5;
    default:
        return -1;
    }
}

template <typename T>
int sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

void setField(QJsonObject& data, const QString& fieldPath, const QJsonValue& value)
{
    setIn(data, fieldPath.split(u'.'), 0, value);
}

int compareText(const QString& a, const QString& b)
{
    // UTF-8 bytes follow code point order, which QString's own UTF-16 comparison does not for
    // characters outside the basic plane. When one text is a prefix of the other, the shorter
    // comes first.
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return sign(x.size(), y.size());
}

int compare(const QJsonValue& a, const QJsonValue& b)
{
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return sign(ra, rb);
    switch (a.type()) {
    case QJsonValue::Bool:
        return sign(a.toBool(), b.toBool());
    case QJsonValue::Double:
        return sign(a.toDouble(), b.toDouble());
    case QJsonValue::String:
        return compareText(a.toString(), b.toString());
    case QJsonValue::Array: {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        // The first differing element decides, then the length: [1, 2] < [1, 2, 0] < [1, 3].
        for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i) {
            if (const int c = compare(x.at(i), y.at(i)); c != 0)
                return c;
        }
        return sign(x.size(), y.size());
    }
    case QJsonValue::Object: {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        QStringList kx = x.keys();
        QStringList ky = y.keys();
        // Keys are sorted by compareText so that both objects are walked in the same order as
        // texts are compared. At each position the key counts before its value.
        std::sort(kx.begin(), kx.end(), [](const QString& l, const QString& r) { return compareText(l, r) < 0; });
        std::sort(ky.begin(), ky.end(), [](const QString& l, const QString& r) { return compareText(l, r) < 0; });
        for (qsizetype i = 0; i < std::min(kx.size(), ky.size()); ++i) {
            if (const int c = compareText(kx.at(i), ky.at(i)); c != 0)
                return c;
            if (const int c = compare(x.value(kx.at(i)), y.value(ky.at(i))); c != 0)
                return c;
        }
        return sign(kx.size(), ky.size());
    }
    default:
        return 0;
    }
}

} // namespace LocalJson
