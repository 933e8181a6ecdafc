/*
 * Converts between plain JSON and Firestore's typed values, writes and reads quoted field paths,
 * and orders two typed values. toValue and toFields call each other for nested maps, as fromValue
 * and fromFields do, so one call walks a whole document. Reading is strict: a typed value must
 * hold exactly one known kind, and anything else throws. The round trip does not keep kinds:
 * timestamps, bytes and references come back as texts and would be written again as stringValue.
 * compare therefore looks at the kinds before it decodes.
 */
#include "FirestoreValues.h"

#include "cloud/ServerTime.h"
#include "cloud/local/LocalJson.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace FirestoreValues {

namespace {

DocumentError unreadable(const QString& what)
{
    return DocumentError(u"invalid-argument"_s, u"Unreadable document value: "_s + what);
}

// type() reports Double for whole and broken numbers alike, so the variant's type is asked
// instead: 3 gives LongLong, 2.5 gives Double.
bool isInteger(const QJsonValue& value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

// JSON has no literals for NaN and the infinities, so they travel as texts, which readDouble turns
// back.
QJsonObject doubleValue(double d)
{
    if (std::isnan(d))
        return {{u"doubleValue"_s, u"NaN"_s}};
    if (std::isinf(d))
        return {{u"doubleValue"_s, d > 0 ? u"Infinity"_s : u"-Infinity"_s}};
    return {{u"doubleValue"_s, d}};
}

// Accepts the text form, which carries all 64 bits, and a whole JSON number: "42" and 42 both give
// 42. "4.2" and a text beyond the 64-bit range fail the conversion and throw.
qint64 readInteger(const QJsonValue& v)
{
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (!ok)
            throw unreadable(u"integerValue \""_s + v.toString().left(40) + u"\""_s);
        return n;
    }
    if (isInteger(v))
        return v.toInteger();
    throw unreadable(u"integerValue is not an integer"_s);
}

double readDouble(const QJsonValue& v)
{
    // Also true for whole numbers, so a doubleValue written as 3 is accepted.
    if (v.isDouble())
        return v.toDouble();
    if (v == u"NaN"_s)
        return std::numeric_limits<double>::quiet_NaN();
    if (v == u"Infinity"_s)
        return std::numeric_limits<double>::infinity();
    if (v == u"-Infinity"_s)
        return -std::numeric_limits<double>::infinity();
    throw unreadable(u"doubleValue is not a number"_s);
}

double readCoordinate(const QJsonObject& point, const QString& name)
{
    const QJsonValue v = point.value(name);
    if (v.isUndefined())
        return 0;  // zero is left out
    if (!v.isDouble())
        throw unreadable(u"geoPointValue."_s + name + u" is not a number"_s);
    return v.toDouble();
}

// Strips the prefix of any project and database:
// "projects/p/databases/(default)/documents/users/u1" becomes "users/u1". A name that does not
// match is returned unchanged.
QString referencePath(const QString& name)
{
    static const QRegularExpression prefix(u"^projects/[^/]+/databases/[^/]+/documents/"_s);
    QString path = name;
    path.remove(prefix);
    return path;
}

// The rank of a typed value in the service's order, and its kind.
int rank(const QString& kind)
{
    // The position in this list makes the rank, and the case numbers in compare depend on it.
    // Moving or adding a kind means changing both.
    static const QStringList order{u"nullValue"_s,      u"booleanValue"_s, u"integerValue"_s, u"doubleValue"_s,
                                   u"timestampValue"_s, u"stringValue"_s,  u"bytesValue"_s,   u"referenceValue"_s,
                                   u"geoPointValue"_s,  u"arrayValue"_s,   u"mapValue"_s};
    const qsizetype at = order.indexOf(kind);
    if (at < 0)
        return -1;
    // Doubles at index 3 share rank 2 with integers, so every later kind moves down by one:
    // timestamps from 4 to 3, maps from 10 to 9.
    return at >= 3 ? int(at) - 1 : int(at);  // integers and doubles are both numbers
}

// The size is checked before begin() is read, so there is exactly one entry and its key is the
// kind. The callers can then take the same entry as the value.
QString kindOf(const QJsonObject& value)
{
    if (value.size() != 1)
        throw unreadable(value.isEmpty() ? u"no value"_s : u"more than one value in one"_s);
    const QString kind = value.begin().key();
    if (rank(kind) < 0)
        throw unreadable(u"unknown kind \""_s + kind.left(40) + u"\""_s);
    return kind;
}

// Needs nothing but the less-than operator, so it serves numbers, booleans and QDateTime. NaN is
// less than nothing and would count as equal to any number, so compare deals with it first.
template <typename T> int sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QJsonObject toValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return {{u"nullValue"_s, QJsonValue::Null}};
    case QJsonValue::Bool:
        return {{u"booleanValue"_s, value.toBool()}};
    case QJsonValue::Double:
        // Whole numbers go out as text, because a reader that holds JSON numbers as doubles would
        // lose digits above 2^53.
        if (isInteger(value))
            return {{u"integerValue"_s, QString::number(value.toInteger())}};
        return doubleValue(value.toDouble());
    case QJsonValue::String:
        return {{u"stringValue"_s, value.toString()}};
    case QJsonValue::Array: {
        QJsonArray values;
        for (const QJsonValue& item : value.toArray())
            values.append(toValue(item));
        QJsonObject array;
        // An empty list is written as an arrayValue without "values", and fromValue reads that
        // absence back as an empty list. Maps do the same with "fields".
        if (!values.isEmpty())
            array.insert(u"values"_s, values);
        return {{u"arrayValue"_s, array}};
    }
    case QJsonValue::Object: {
        const QJsonObject fields = toFields(value.toObject());
        QJsonObject map;
        if (!fields.isEmpty())
            map.insert(u"fields"_s, fields);
        return {{u"mapValue"_s, map}};
    }
    // Undefined has no typed counterpart; it leaves the switch and throws, and since toFields
    // calls this for its entries, one such value fails the whole document.
    case QJsonValue::Undefined:
        break;
    }
    throw DocumentError(u"invalid-argument"_s, u"An undefined value cannot be stored"_s);
}

QJsonValue fromValue(const QJsonValue& value)
{
    if (!value.isObject())
        throw unreadable(u"not a typed value"_s);
    const QJsonObject typed = value.toObject();
    const QString kind = kindOf(typed);
    const QJsonValue v = typed.begin().value();
    if (kind == u"nullValue"_s) {
        // The protocol's JSON form allows both a plain null and the name of the enum value.
        if (!v.isNull() && v != u"NULL_VALUE"_s)
            throw unreadable(u"nullValue is not null"_s);
        return QJsonValue::Null;
    }
    if (kind == u"booleanValue"_s) {
        if (!v.isBool())
            throw unreadable(u"booleanValue is not a boolean"_s);
        return v;
    }
    if (kind == u"integerValue"_s)
        return QJsonValue(readInteger(v));
    if (kind == u"doubleValue"_s)
        return QJsonValue(readDouble(v));
    if (kind == u"arrayValue"_s) {
        if (!v.isObject())
            throw unreadable(u"arrayValue is not an object"_s);
        // Undefined passes as an empty list, but an explicit null is neither undefined nor an
        // array and throws.
        const QJsonValue values = v.toObject().value(u"values"_s);
        if (!values.isUndefined() && !values.isArray())
            throw unreadable(u"arrayValue.values is not a list"_s);
        QJsonArray out;
        for (const QJsonValue& item : values.toArray())
            out.append(fromValue(item));
        return out;
    }
    if (kind == u"mapValue"_s) {
        if (!v.isObject())
            throw unreadable(u"mapValue is not an object"_s);
        return fromFields(v.toObject().value(u"fields"_s));
    }
    if (kind == u"geoPointValue"_s) {
        if (!v.isObject())
            throw unreadable(u"geoPointValue is not an object"_s);
        const QJsonObject point = v.toObject();
        return QJsonObject{{u"latitude"_s, readCoordinate(point, u"latitude"_s)},
                           {u"longitude"_s, readCoordinate(point, u"longitude"_s)}};
    }
    // Text kinds: stringValue, timestampValue, bytesValue (base64), referenceValue.
    if (!v.isString())
        throw unreadable(kind + u" is not a text"_s);
    if (kind == u"referenceValue"_s)
        return referencePath(v.toString());
    if (kind == u"timestampValue"_s) {
        // Brought to one form so that equal instants give equal texts; compare relies on this when
        // two times differ by less than a millisecond.
        const std::optional<QString> time = ServerTime::normalized(v.toString());
        if (!time)
            throw unreadable(u"timestampValue \""_s + v.toString().left(40) + u"\" is not an RFC 3339 time"_s);
        return *time;
    }
    // Texts and base64 bytes pass through unchanged.
    return v;
}

// Keys are copied as they are, without quoting: here "a.b" is one field with a dot in its name,
// whereas in a field path the dot separates segments.
QJsonObject toFields(const QJsonObject& data)
{
    QJsonObject fields;
    for (auto it = data.begin(); it != data.end(); ++it)
        fields.insert(it.key(), toValue(it.value()));
    return fields;
}

QJsonObject fromFields(const QJsonValue& fields)
{
    if (fields.isUndefined())
        return {};
    // A JSON null is not the same as an absent map and ends here as an error.
    if (!fields.isObject())
        throw unreadable(u"fields is not a map"_s);
    QJsonObject data;
    const QJsonObject typed = fields.toObject();
    for (auto it = typed.begin(); it != typed.end(); ++it)
        data.insert(it.key(), fromValue(it.value()));
    return data;
}

QString quoteSegment(const QString& segment)
{
    // An empty segment does not match either, so it comes out as two backticks, a form that
    // parseFieldPath rejects.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z_0-9]*$"_s);
    if (plain.match(segment).hasMatch())
        return segment;
    QString quoted = segment;
    // Backslashes must be doubled first. In the other order, the backslash just put before a
    // backtick would itself be doubled, and the backtick would then end the segment early.
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"`"_s, u"\\`"_s);
    return u'`' + quoted + u'`';
}

// Takes raw segments, since quoting before the join is what tells the two apart: the segments
// "a.b" and "c" stay two, while "a", "b" and "c" give a.b.c.
QString fieldPath(const QStringList& segments)
{
    QStringList quoted;
    for (const QString& s : segments)
        quoted.append(quoteSegment(s));
    return quoted.join(u'.');
}

// Reads one segment per round, either quoted or up to the next dot, with i left just behind it.
// The result holds raw segments with quotes and escapes removed, so fieldPath can build the path
// again.
std::optional<QStringList> parseFieldPath(const QString& path)
{
    QStringList segments;
    qsizetype i = 0;
    while (true) {
        QString segment;
        if (i < path.size() && path.at(i) == u'`') {
            ++i;
            bool closed = false;
            while (i < path.size()) {
                const QChar c = path.at(i++);
                if (c == u'\\') {
                    // A backslash takes the next character literally, whatever it is; at the very
                    // end there is none to take.
                    if (i >= path.size())
                        return std::nullopt;
                    segment.append(path.at(i++));
                } else if (c == u'`') {
                    closed = true;
                    break;
                } else {
                    segment.append(c);
                }
            }
            if (!closed || segment.isEmpty())
                return std::nullopt;
        } else {
            const qsizetype end = path.indexOf(u'.', i);
            segment = path.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? path.size() : end;
            // Quoting leaves a plain identifier unchanged, so any difference shows a segment that
            // should have been quoted, such as "a-b".
            if (segment != quoteSegment(segment))
                return std::nullopt;  // empty, or a character that needs quotes
        }
        segments.append(segment);
        if (i == path.size())
            return segments;
        // Matters after a closing backtick, where nothing but a dot may follow; an unquoted
        // segment already stops at a dot or at the end.
        if (path.at(i) != u'.')
            return std::nullopt;
        // After a trailing dot, as in "a.", the next round finds an empty segment and returns
        // nullopt.
        ++i;
    }
}

int compare(const QJsonObject& a, const QJsonObject& b)
{
    const QString ka = kindOf(a);
    const QString kb = kindOf(b);
    // Values of different rank are settled without decoding, so null sorts before any text.
    // Integers and doubles share a rank and go on to the numeric case.
    if (const int c = sign(rank(ka), rank(kb)); c != 0)
        return c;
    // Decoding also validates: a malformed value throws here, before the cases below read its
    // content.
    const QJsonValue va = fromValue(a);
    const QJsonValue vb = fromValue(b);
    switch (rank(ka)) {
    case 0:  // null
        return 0;
    case 2: {  // numbers: NaN first, integers exactly
        const bool ia = ka == u"integerValue"_s;
        const bool ib = kb == u"integerValue"_s;
        // Two integers are compared as 64-bit numbers, because as doubles 2^53 and 2^53 + 1 would
        // look equal. A mixed pair is compared as doubles.
        if (ia && ib)
            return sign(va.toInteger(), vb.toInteger());
        const double x = va.toDouble();
        const double y = vb.toDouble();
        // The flags are inverted so that NaN counts as false: NaN against 1 is sign(false, true),
        // which is -1, and two NaNs give 0.
        if (std::isnan(x) || std::isnan(y))
            return sign(!std::isnan(x), !std::isnan(y));
        return sign(x, y);
    }
    case 3: {  // timestamps, by their instant
        const QDateTime x = QDateTime::fromString(va.toString(), Qt::ISODateWithMs);
        const QDateTime y = QDateTime::fromString(vb.toString(), Qt::ISODateWithMs);
        // QDateTime holds milliseconds, so times ending in .000100 and .000200 look the same to
        // it. The normalized texts then decide, as they have equal length and the same zone.
        if (x.isValid() && y.isValid() && x != y)
            return sign(x, y);
        return LocalJson::compareText(va.toString(), vb.toString());
    }
    case 7: {  // geo points: latitude, then longitude
        const QJsonObject x = va.toObject();
        const QJsonObject y = vb.toObject();
        if (const int c = sign(x.value(u"latitude"_s).toDouble(), y.value(u"latitude"_s).toDouble()); c != 0)
            return c;
        return sign(x.value(u"longitude"_s).toDouble(), y.value(u"longitude"_s).toDouble());
    }
    case 8: {  // lists, item by item
        // The items are taken from the typed input rather than from va and vb, since decoding
        // drops their kinds and a timestamp could no longer be told from a text.
        const QJsonArray x = a.value(u"arrayValue"_s).toObject().value(u"values"_s).toArray();
        const QJsonArray y = b.value(u"arrayValue"_s).toObject().value(u"values"_s).toArray();
        for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
            if (const int c = compare(x.at(i).toObject(), y.at(i).toObject()); c != 0)
                return c;
        // When one list is the start of the other, the shorter comes first: [1, 2] before [1, 2,
        // 3].
        return sign(x.size(), y.size());
    }
    case 9:  // maps: by their keys and values in key order
        return LocalJson::compare(va, vb);
    default:  // booleans and the text kinds
        // Rank 1 arrives as a boolean, with false before true; texts, bytes and references were
        // all decoded to strings.
        if (va.isBool())
            return sign(va.toBool(), vb.toBool());
        return LocalJson::compareText(va.toString(), vb.toString());
    }
}

} // namespace FirestoreValues
