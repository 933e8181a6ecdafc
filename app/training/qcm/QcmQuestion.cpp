/*
 * Converts questions between the struct, JSON objects and the variants that pages pass to each
 * other, and takes apart question texts that carry an image. Variants go through the JSON form in
 * both directions, so fromJson() is the one place where the members' types are checked, and its
 * AppException also comes out of fromVariant() and questionsFromVariant().
 */
#include "QcmQuestion.h"

#include "core/AppException.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
const QString kMarker = u"IMG:::"_s;
}

const QStringList& QcmQuestion::members()
{
    static const QStringList names{u"category"_s, u"question"_s, u"options"_s, u"correctOptionIndex"_s};
    return names;
}

QJsonObject QcmQuestion::toJson() const
{
    QJsonObject out;
    out.insert(u"category"_s, category);
    out.insert(u"question"_s, question);
    out.insert(u"options"_s, QJsonArray::fromStringList(options));
    out.insert(u"correctOptionIndex"_s, correctOptionIndex);
    return out;
}

QcmQuestion QcmQuestion::fromJson(const QJsonObject& object)
{
    // A missing key gives an undefined value, which is no string either, so missing and wrongly
    // typed members end in the same exception.
    const auto text = [&](const QString& key) {
        const QJsonValue v = object.value(key);
        if (!v.isString())
            throw AppException(u"Question: \""_s + key + u"\" is not a text"_s);
        return v.toString();
    };
    QcmQuestion q;
    q.category = text(u"category"_s);
    q.question = text(u"question"_s);
    const QJsonValue options = object.value(u"options"_s);
    if (!options.isArray())
        throw AppException(u"Question: \"options\" is not a list"_s);
    for (const QJsonValue& o : options.toArray()) {
        if (!o.isString())
            throw AppException(u"Question: an option is not a text"_s);
        q.options.append(o.toString());
    }
    const QJsonValue index = object.value(u"correctOptionIndex"_s);
    const double d = index.toDouble();
    // Numbers are compared as doubles: 2.0 is accepted as 2, while 2.5 is refused because its
    // whole part differs. The index is not compared with the number of options, so users of it
    // must check the range.
    if (!index.isDouble() || d != double(qint64(d)) || d < INT_MIN || d > INT_MAX)
        throw AppException(u"Question: \"correctOptionIndex\" is not an integer"_s);
    q.correctOptionIndex = int(d);
    return q;
}

QString QcmQuestion::boundsFault() const
{
    // Holds pointers to the texts, not copies. Options are numbered from 1 in the message, and the
    // first text that is too long ends the search.
    QList<std::pair<QString, const QString*>> texts{{u"the category"_s, &category}, {u"the question"_s, &question}};
    for (qsizetype i = 0; i < options.size(); ++i)
        texts.append({u"option %1"_s.arg(i + 1), &options.at(i)});
    for (const auto& [what, text] : std::as_const(texts))
        if (text->size() > kMaxTextLength)
            return u"%1 is %2 characters long, over the %3 it may hold"_s.arg(what).arg(text->size()).arg(kMaxTextLength);
    return {};
}

QVariantMap QcmQuestion::toVariant() const
{
    return toJson().toVariantMap();
}

QcmQuestion QcmQuestion::fromVariant(const QVariant& value)
{
    return fromJson(QJsonObject::fromVariantMap(value.toMap()));
}

QVariantList questionsToVariant(const QList<QcmQuestion>& questions)
{
    QVariantList out;
    for (const QcmQuestion& q : questions)
        out.append(q.toVariant());
    return out;
}

// One bad entry throws and no partial list is returned; a value that is not a list gives an empty
// one.
QList<QcmQuestion> questionsFromVariant(const QVariant& value)
{
    QList<QcmQuestion> out;
    for (const QVariant& v : value.toList())
        out.append(QcmQuestion::fromVariant(v));
    return out;
}

QuestionContent splitQuestionContent(const QString& text)
{
    if (!text.contains(kMarker))
        return {text, {}, false};
    // "Name this IMG:::assets/a.png" gives the caption "Name this" and the path "assets/a.png".
    // Anything after a second marker is dropped.
    const QStringList pieces = text.split(kMarker);
    return {pieces.value(0).trimmed(), pieces.value(1).trimmed(), true};
}

QString assetImageUrl(const QString& path)
{
    // Only the program's own images: a relative path below assets/, without a way out.
    const QString clean = QDir::cleanPath(path);
    // cleanPath() resolves "..", so "assets/../x" becomes "x", differs from the path given and is
    // refused.
    if (clean != path || !clean.startsWith(u"assets/"_s) || clean.contains(u"/../"_s) || clean.contains(u'\\')
        || clean.contains(u':'))
        return {};
    // The same resource has two spellings: ":/" for Qt's file classes and "qrc:/" for addresses.
    if (!QFileInfo::exists(u":/"_s + clean))
        return {};
    return u"qrc:/"_s + clean;
}
