/*
 * Converts instants to one fixed text form and places such times in document data. text() is the
 * single formatter, and both now() and normalized() end in it, so their results look alike. For a
 * write, take() checks the dotted field paths and strips their old values from the data, and
 * stamped() later puts the time at the paths take() returned.
 */
#include "ServerTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <chrono>

using namespace Qt::StringLiterals;

namespace ServerTime {

namespace {

constexpr qint64 kMicro = 1'000'000;

// C++ division rounds toward zero, while instants before 1970 need rounding down. For -1
// microsecond the quotient 0 is corrected to -1 second, leaving 999999 microseconds:
// 1969-12-31T23:59:59.999999Z.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

DocumentError invalid(const QString& message)
{
    return DocumentError(u"invalid-argument"_s, message);
}

// Compares whole segments, so "meta" is a prefix of "meta.at" but not of "metadata". Equal paths
// are prefixes of each other.
bool isPrefix(const QStringList& a, const QStringList& b)
{
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Removes the value at segments[index..]; a map that only held it goes with it.
void removeAt(QJsonObject& data, const QStringList& segments, qsizetype index)
{
    const QString& key = segments.at(index);
    if (index + 1 == segments.size()) {
        data.remove(key);
        return;
    }
    const QJsonValue value = data.value(key);
    // Nothing to remove if the path ends early. A map that was already empty also stops here, so
    // it stays in the data instead of being dropped as if the removal had emptied it.
    if (!value.isObject() || value.toObject().isEmpty())
        return;
    QJsonObject inner = value.toObject();
    removeAt(inner, segments, index + 1);
    if (inner.isEmpty())
        data.remove(key);
    else
        data.insert(key, inner);
}

void setAt(QJsonObject& data, const QStringList& segments, qsizetype index, const QString& time)
{
    const QString& key = segments.at(index);
    if (index + 1 == segments.size()) {
        data.insert(key, time);
        return;
    }
    // toObject() returns a copy, or an empty map when the key is missing, so the changed map has
    // to be inserted back after the recursion.
    QJsonObject inner = data.value(key).toObject();
    setAt(inner, segments, index + 1, time);
    data.insert(key, inner);
}

} // namespace

QString text(qint64 microsecondsSinceEpoch)
{
    const qint64 seconds = floorDiv(microsecondsSinceEpoch, kMicro);
    const qint64 micro = microsecondsSinceEpoch - seconds * kMicro;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u'.'
        + u"%1"_s.arg(micro, 6, 10, QChar(u'0')) + u'Z';
}

QString now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return text(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

std::optional<QString> normalized(const QString& rfc3339)
{
    static const QRegularExpression form(
        uR"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:[Zz]|([+-])(\d{2}):(\d{2}))$)"_s);
    const QRegularExpressionMatch m = form.match(rfc3339);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (number(1) < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    qint64 offset = 0;
    // The group is captured only for a numeric offset; Z leaves it at 0. +02:00 gives 7200
    // seconds, which are subtracted below, so 12:00+02:00 becomes 10:00Z.
    if (m.hasCaptured(8)) {
        if (number(9) > 23 || number(10) > 59)
            return std::nullopt;
        offset = (number(9) * 60 + number(10)) * 60 * (m.captured(8) == u"-"_s ? -1 : 1);
    }
    // Pads or cuts the fraction to six digits: "5" becomes 500000, "123456789" becomes 123456, and
    // no fraction gives 0.
    const qint64 micro = (m.captured(7) + u"00000"_s).left(6).toLongLong();
    const qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - offset;
    // The service's range: 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999Z.
    static const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    static const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    // Checked after the offset is applied, since that can push a valid local time out of range:
    // 0001-01-01T00:00:00+01:00 falls in the year before and is refused.
    if (seconds < first || seconds > last)
        return std::nullopt;
    return text(seconds * kMicro + micro);
}

QList<QStringList> take(const QString& path, QJsonObject& data, const QStringList& fields)
{
    QList<QStringList> taken;
    if (fields.isEmpty())
        return taken;
    // Two segments starting with "users" mean the user document itself; users/abc/dossiers/1 has
    // four and passes. Writes without server-time fields have already returned.
    const QStringList documentSegments = path.split(u'/');
    if (documentSegments.size() == 2 && documentSegments.first() == u"users"_s)
        throw invalid(u"The server's time is not written to a user document: "_s + path);
    for (const QString& field : fields) {
        const QStringList segments = field.split(u'.');
        if (segments.contains(QString()))
            throw invalid(u"Invalid field path: \""_s + field + u"\""_s);
        // Both directions are tested so that the order of the fields does not matter: "meta" with
        // "meta.at" is refused either way round.
        for (const QStringList& other : taken)
            if (isPrefix(other, segments) || isPrefix(segments, other))
                throw invalid(u"Server-time fields named twice or inside one another: \""_s + field + u"\""_s);
        // Walks only the parents of the field, as the last value is replaced whatever its type. A
        // missing parent is fine, because setAt creates it.
        QJsonValue value = data;
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            value = value.toObject().value(segments.at(i));
            if (value.isUndefined())
                break;
            if (!value.isObject())
                throw invalid(u"A server-time field below a value that is not a map: \""_s + field + u"\""_s);
        }
        taken.append(segments);
    }
    // Removal starts only once every field has passed, so a refusal leaves the caller's data
    // unchanged.
    for (const QStringList& segments : taken)
        removeAt(data, segments, 0);
    return taken;
}

QJsonObject stamped(QJsonObject data, const QList<QStringList>& fields, const QString& time)
{
    // Works on its own copy of the data. A parent that is not a map would be replaced by one here,
    // so the fields should come from take() on the same data.
    for (const QStringList& segments : fields)
        setAt(data, segments, 0, time);
    return data;
}

} // namespace ServerTime
