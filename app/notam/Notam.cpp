#include "Notam.h"

#include "core/AppException.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The longest text and the longest other field read, in characters: ten times the longest
// NOTAMs published.
constexpr qsizetype kMaxTextLength = 20000;
constexpr qsizetype kMaxFieldLength = 200;

// The text under `key`, or nothing when the key is missing or null. A text longer than a NOTAM's
// field holds is refused: laid out on screen, a megabyte without a break stalls the window for
// a minute and more.
std::optional<QString> textOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw AppException(u"The NOTAM field \"%1\" is not text."_s.arg(key));
    const QString text = value.toString();
    const qsizetype limit = key == u"text"_s ? kMaxTextLength : kMaxFieldLength;
    if (text.size() > limit)
        throw AppException(u"The NOTAM field \"%1\" is %2 characters long, over the %3 it may hold."_s.arg(key).arg(text.size()).arg(limit));
    return text;
}

} // namespace

Notam Notam::fromJson(const QJsonObject& notam)
{
    Notam record;
    record.id = textOf(notam, u"id"_s).value_or(noId);
    const QString title = textOf(notam, u"series"_s).value_or(QString())
                          + textOf(notam, u"number"_s).value_or(u"Unknown"_s);
    record.title = title.isEmpty() ? u"No Title Available"_s : title;
    record.text = textOf(notam, u"text"_s).value_or(u"No Body Available"_s);
    record.icaoLocation = textOf(notam, u"icaoLocation"_s).value_or(u"N/A"_s);
    record.classification = textOf(notam, u"classification"_s).value_or(u"Unknown"_s);
    return record;
}

QJsonObject Notam::toJson() const
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"text"_s, text},
            {u"icaoLocation"_s, icaoLocation}, {u"classification"_s, classification}};
}

bool Notam::operator==(const Notam& other) const
{
    if (id != other.id)
        return false;
    return id != noId
           || (icaoLocation == other.icaoLocation && title == other.title && text == other.text);
}
