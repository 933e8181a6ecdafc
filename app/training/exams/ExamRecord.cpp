/*
 * Turns an exam record into JSON and back, and refuses a stored record whose members do not fit
 * together. Reading checks presence and type member by member, then pads the answers, and only
 * then compares members with one another, since those bounds need the full question list. A failed
 * check throws an AppException, so no half-read record is returned. The variant forms pass through
 * the same JSON and so get the same checks.
 */
#include "ExamRecord.h"

#include "core/AppException.h"
#include "training/TrainingDates.h"
#include "training/TrainingMirror.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void refuse(const QString& key, const QString& what)
{
    throw AppException(u"Exam record: \""_s + key + u"\" "_s + what);
}

// The value is copied into the caller's slot and the returned reference points at that slot, so
// the next call with the same slot changes what earlier references show. fromJson is done with
// each value before it asks for the next.
const QJsonValue& required(const QJsonObject& o, const QString& key, QJsonValue& slot)
{
    slot = o.value(key);
    if (slot.isUndefined() || slot.isNull())
        refuse(key, u"is missing"_s);
    return slot;
}

// JSON numbers are doubles: 12.0 passes, 12.5 fails the round trip through qint64, and 3000000000
// fails the int range.
bool isInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return d == double(qint64(d)) && d >= INT_MIN && d <= INT_MAX;
}

// The fallback covers only an absent or null member; a value of the wrong kind is refused even
// when a fallback is given. Without one, an absent member is refused as not being an integer.
int integer(const QJsonObject& o, const QString& key, std::optional<int> fallback = std::nullopt)
{
    const QJsonValue v = o.value(key);
    if ((v.isUndefined() || v.isNull()) && fallback)
        return *fallback;
    if (!isInteger(v))
        refuse(key, u"is not an integer"_s);
    return v.toInt();
}

} // namespace

const QStringList& ExamRecord::members()
{
    static const QStringList names{u"id"_s,        u"date"_s,      u"durationMinutes"_s, u"score"_s,
                                   u"total"_s,     u"categories"_s, u"questions"_s,      u"userAnswers"_s,
                                   u"completed"_s, u"remainingSeconds"_s, u"currentIndex"_s};
    return names;
}

QJsonObject ExamRecord::toJson() const
{
    QJsonArray qs;
    for (const QcmQuestion& q : questions)
        qs.append(q.toJson());
    QJsonArray answers;
    // An unanswered question is written as null, which keeps each answer at the position of its
    // question.
    for (const std::optional<int>& a : userAnswers)
        answers.append(a ? QJsonValue(*a) : QJsonValue(QJsonValue::Null));
    QJsonObject out;
    out.insert(u"id"_s, id);
    out.insert(u"date"_s, TrainingDates::format(date));
    out.insert(u"durationMinutes"_s, durationMinutes);
    out.insert(u"score"_s, score);
    out.insert(u"total"_s, total);
    out.insert(u"categories"_s, QJsonArray::fromStringList(categories));
    out.insert(u"questions"_s, qs);
    out.insert(u"userAnswers"_s, answers);
    out.insert(u"completed"_s, completed);
    out.insert(u"remainingSeconds"_s, remainingSeconds);
    out.insert(u"currentIndex"_s, currentIndex);
    return out;
}

ExamRecord ExamRecord::fromJson(const QJsonObject& o)
{
    // The size comes first, so an oversized record is refused before its lists are walked.
    if (TrainingMirror::isTooLarge(o))
        throw AppException(u"Exam record: larger than %1 bytes"_s.arg(TrainingMirror::kMaxRecordBytes));
    ExamRecord r;
    QJsonValue slot;
    const QJsonValue& id = required(o, u"id"_s, slot);
    if (!id.isString() || !TrainingMirror::isValidId(id.toString()))
        refuse(u"id"_s, u"is not a document id"_s);
    r.id = id.toString();
    const QJsonValue& date = required(o, u"date"_s, slot);
    const std::optional<QDateTime> parsed = date.isString() ? TrainingDates::parse(date.toString()) : std::nullopt;
    if (!parsed)
        refuse(u"date"_s, u"is not a date"_s);
    r.date = *parsed;
    r.durationMinutes = integer(o, u"durationMinutes"_s);
    r.score = integer(o, u"score"_s);
    r.total = integer(o, u"total"_s);
    const QJsonValue& categories = required(o, u"categories"_s, slot);
    if (!categories.isArray())
        refuse(u"categories"_s, u"is not a list"_s);
    for (const QJsonValue& c : categories.toArray()) {
        if (!c.isString())
            refuse(u"categories"_s, u"holds a value that is not a text"_s);
        r.categories.append(c.toString());
    }
    const QJsonValue& questions = required(o, u"questions"_s, slot);
    if (!questions.isArray())
        refuse(u"questions"_s, u"is not a list"_s);
    for (const QJsonValue& q : questions.toArray()) {
        if (!q.isObject())
            refuse(u"questions"_s, u"holds a value that is not a question"_s);
        r.questions.append(QcmQuestion::fromJson(q.toObject()));
    }
    const QJsonValue& answers = required(o, u"userAnswers"_s, slot);
    if (!answers.isArray())
        refuse(u"userAnswers"_s, u"is not a list"_s);
    for (const QJsonValue& a : answers.toArray()) {
        if (a.isNull())
            r.userAnswers.append(std::nullopt);
        else if (isInteger(a))
            r.userAnswers.append(a.toInt());
        else
            refuse(u"userAnswers"_s, u"holds a value that is neither an integer nor null"_s);
    }
    // Two stored answers for four questions gain two empty ones. A list that is too long is left
    // as it is and refused further down.
    while (r.userAnswers.size() < r.questions.size())
        r.userAnswers.append(std::nullopt);
    // A record without this member counts as finished.
    const QJsonValue completed = o.value(u"completed"_s);
    if (completed.isUndefined() || completed.isNull())
        r.completed = true;
    else if (completed.isBool())
        r.completed = completed.toBool();
    else
        refuse(u"completed"_s, u"is not a boolean"_s);
    r.remainingSeconds = integer(o, u"remainingSeconds"_s, 0);
    r.currentIndex = integer(o, u"currentIndex"_s, 0);

    // Both bounds are inclusive, and the 64-bit parameters take int members and list sizes alike.
    const auto within = [](const QString& key, qint64 value, qint64 low, qint64 high) {
        if (value < low || value > high)
            refuse(key, u"is out of bounds (%1)"_s.arg(value));
    };
    const qsizetype count = r.questions.size();
    within(u"durationMinutes"_s, r.durationMinutes, 0, kMaxDurationMinutes);
    // The time left cannot exceed the exam's length: 30 minutes allow 0 to 1800 seconds.
    within(u"remainingSeconds"_s, r.remainingSeconds, 0, qint64(r.durationMinutes) * 60);
    // Low and high are the same, so the total must equal the number of questions; the score's
    // upper bound then rests on it.
    within(u"total"_s, r.total, count, count);
    within(u"score"_s, r.score, 0, r.total);
    // currentIndex stays as stored: a continued exam clamps it to its questions.
    if (r.userAnswers.size() > count)
        refuse(u"userAnswers"_s, u"holds more answers than there are questions"_s);
    // The padding above makes every index here valid in userAnswers. An answer is an index into
    // its own question's options: with four options 0 to 3 pass, and with none the upper bound is
    // -1, so no answer is accepted.
    for (qsizetype i = 0; i < count; ++i)
        if (const std::optional<int> a = r.userAnswers[i])
            within(u"userAnswers"_s, *a, 0, r.questions[i].options.size() - 1);
    // Texts a screen can lay out at once.
    for (const QString& c : std::as_const(r.categories))
        within(u"categories"_s, c.size(), 0, QcmQuestion::kMaxTextLength);
    for (qsizetype i = 0; i < count; ++i)
        if (const QString fault = r.questions[i].boundsFault(); !fault.isEmpty())
            refuse(u"questions"_s, u"holds question %1, where %2"_s.arg(i + 1).arg(fault));
    return r;
}

QVariantMap ExamRecord::toVariant() const
{
    return toJson().toVariantMap();
}

ExamRecord ExamRecord::fromVariant(const QVariant& value)
{
    // A value that cannot become a map gives an empty object, which is refused for its missing id.
    return fromJson(QJsonObject::fromVariantMap(value.toMap()));
}

int ExamRecord::countCorrect() const
{
    int n = 0;
    // Stops at the shorter list, so questions past the last answer count as not correct.
    for (qsizetype i = 0; i < questions.size() && i < userAnswers.size(); ++i)
        if (userAnswers[i] && *userAnswers[i] == questions[i].correctOptionIndex)
            ++n;
    return n;
}
