/*
 * Converts a bookmark to and from JSON, and to and from a QVariant by way of that same JSON.
 * Reading checks as it goes: the size of the record first, then the kind of each value, and last
 * the length of the question's texts. An absent or null member gets a default. A value of the
 * wrong kind throws for a text or for the options list, but falls back for the date and the index.
 */
#include "BookmarkItem.h"

#include "core/AppException.h"
#include "training/TrainingDates.h"
#include "training/TrainingMirror.h"
#include "training/qcm/QcmQuestion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString textOrEmpty(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw AppException(u"Bookmark: \""_s + key + u"\" is not a text"_s);
    return v.toString();
}

// Unlike textOrEmpty, keeps an absent or null member apart from an empty text: "" comes back as a
// text, null as no value.
std::optional<QString> optionalText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppException(u"Bookmark: \""_s + key + u"\" is not a text"_s);
    return v.toString();
}

// A missing or unreadable date becomes the time of reading, so an undated record gets a later date
// each time it is read.
QDateTime parseDate(const QJsonValue& v)
{
    if (v.isString())
        if (const std::optional<QDateTime> d = TrainingDates::parse(v.toString()))
            return *d;
    return QDateTime::currentDateTime();
}

// Accepts surrounding spaces and a sign, so " -1 " gives -1. Text that is not a whole decimal
// number, or that overflows an int, gives no value.
std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Tries the member as a number, then as text, then the last "|" part of the id, and settles on -1.
// With no member, the id "qcm|Cat|Q|x||y|1" yields 1.
int extractCorrectIndex(const QJsonObject& o)
{
    const QJsonValue v = o.value(u"correctIndex"_s);
    // The bound keeps the conversion within int, where a larger double would be undefined
    // behaviour. The fraction is cut: 2.9 gives 2.
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::abs(v.toDouble()) < 2147483648.0)
        return int(std::trunc(v.toDouble()));
    if (v.isString())
        if (const std::optional<int> n = parseInteger(v.toString()))
            return *n;
    const QJsonValue id = o.value(u"id"_s);
    if (id.isString() && id.toString().contains(u'|'))
        if (const std::optional<int> n = parseInteger(id.toString().section(u'|', -1)))
            return *n;
    return -1;
}

} // namespace

// The names toJson writes. A member added to one has to be added to the other.
const QStringList& BookmarkItem::members()
{
    static const QStringList names{u"id"_s,   u"category"_s,     u"question"_s, u"options"_s,   u"dateAdded"_s,
                                   u"note"_s, u"correctIndex"_s, u"type"_s,     u"answerText"_s};
    return names;
}

QJsonObject BookmarkItem::toJson() const
{
    QJsonObject out;
    out.insert(u"id"_s, id);
    out.insert(u"category"_s, category);
    out.insert(u"question"_s, question);
    out.insert(u"options"_s, QJsonArray::fromStringList(options));
    out.insert(u"dateAdded"_s, TrainingDates::format(dateAdded));
    // An absent note is written as an explicit null, so the member is there in every record;
    // optionalText reads it back as no value.
    out.insert(u"note"_s, note ? QJsonValue(*note) : QJsonValue(QJsonValue::Null));
    out.insert(u"correctIndex"_s, correctIndex);
    out.insert(u"type"_s, type);
    out.insert(u"answerText"_s, answerText ? QJsonValue(*answerText) : QJsonValue(QJsonValue::Null));
    return out;
}

BookmarkItem BookmarkItem::fromJson(const QJsonObject& o)
{
    // Comes before any member is read, so an oversized record costs no conversion.
    if (TrainingMirror::isTooLarge(o))
        throw AppException(u"Bookmark: larger than %1 bytes"_s.arg(TrainingMirror::kMaxRecordBytes));
    BookmarkItem item;
    item.id = textOrEmpty(o, u"id"_s);
    item.category = textOrEmpty(o, u"category"_s);
    item.question = textOrEmpty(o, u"question"_s);
    const QJsonValue options = o.value(u"options"_s);
    if (!options.isUndefined() && !options.isNull()) {
        if (!options.isArray())
            throw AppException(u"Bookmark: \"options\" is not a list"_s);
        // Options that are not texts are turned into text instead of refused: 3 becomes "3", true
        // becomes "true", and a nested list or object becomes its compact JSON.
        for (const QJsonValue& v : options.toArray()) {
            QString text;
            if (v.isString())
                text = v.toString();
            else if (v.isDouble())
                text = QString::number(v.toDouble());
            else if (v.isBool())
                text = v.toBool() ? u"true"_s : u"false"_s;
            else if (!v.isNull())
                text = QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject())).toJson(QJsonDocument::Compact));
            if (!text.isEmpty())
                item.options.append(text);
        }
    }
    item.dateAdded = parseDate(o.value(u"dateAdded"_s));
    item.note = optionalText(o, u"note"_s);
    item.answerText = optionalText(o, u"answerText"_s);
    item.correctIndex = extractCorrectIndex(o);
    const QJsonValue type = o.value(u"type"_s);
    // A record without a type is classed by its id: the prefix "qr|" makes it a Q/R card, anything
    // else a QCM question.
    if (type.isString())
        item.type = type.toString();
    else if (type.isUndefined() || type.isNull())
        item.type = item.id.startsWith(u"qr|"_s) ? u"qr"_s : u"qcm"_s;
    else
        throw AppException(u"Bookmark: \"type\" is not a text"_s);
    // The texts of a question are those of the banks, which hold none longer. The note is the
    // user's own and is kept whole.
    QList<std::pair<QString, const QString*>> texts{{u"category"_s, &item.category}, {u"question"_s, &item.question}};
    // The list holds pointers into item, so the loop reads the options as const: a detach would
    // move the strings and leave the pointers dangling.
    for (const QString& option : std::as_const(item.options))
        texts.append({u"options"_s, &option});
    if (item.answerText)
        texts.append({u"answerText"_s, &*item.answerText});
    for (const auto& [name, text] : std::as_const(texts))
        if (text->size() > QcmQuestion::kMaxTextLength)
            throw AppException(u"Bookmark: \"%1\" holds a text of %2 characters, over the %3 it may hold"_s.arg(name).arg(text->size()).arg(QcmQuestion::kMaxTextLength));
    return item;
}

QVariantMap BookmarkItem::toVariant() const
{
    return toJson().toVariantMap();
}

// toMap gives an empty map for a value that is not convertible to one, and fromJson then sees no
// members at all.
BookmarkItem BookmarkItem::fromVariant(const QVariant& value)
{
    return fromJson(QJsonObject::fromVariantMap(value.toMap()));
}
