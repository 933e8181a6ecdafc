/*
 * Presents one exam record as question cards, either all of them or the missed ones. The screen
 * state holds the record and the filter, while the model keeps no copy and asks its owner on each
 * read. A change of record or filter therefore resets the model first and then emits changed, so
 * that cards and texts are read again.
 */
#include "ExamReviewScreenState.h"

#include "ExamRetest.h"
#include "MyExamsScreenState.h"
#include "core/AppException.h"
#include "training/TrainingDates.h"

#include <QJSValue>

using namespace Qt::StringLiterals;

ExamReviewModel::ExamReviewModel(ExamReviewScreenState* owner) : m_owner(owner) {}

int ExamReviewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a card, and a flat list has none.
    return parent.isValid() ? 0 : int(m_owner->shownIndices().size());
}

QVariant ExamReviewModel::data(const QModelIndex& index, int role) const
{
    const QList<int> shown = m_owner->shownIndices();
    if (!index.isValid() || index.row() >= shown.size())
        return {};
    // The row is a position in the filtered list, k the position in the record: with mistakes at
    // indices 2 and 5, row 1 shows index 5 under the heading Q6.
    const int k = shown.at(index.row());
    const ExamRecord& record = m_owner->record();
    const QcmQuestion& q = record.questions.at(k);
    // -1: not answered.
    const int answer = k < record.userAnswers.size() ? record.userAnswers.at(k).value_or(-1) : -1;
    switch (role) {
    case HeaderRole:
        return u"Q"_s + QString::number(k + 1) + u". "_s + q.question;
    case CorrectRole:
        return ExamRetest::isCorrect(record, k);
    case OptionsRole: {
        QVariantList rows;
        for (int i = 0; i < q.options.size(); ++i) {
            // The correct option is tested first, so a question answered correctly has no wrong
            // row. With correct option 1 and answer 3, B is right, D is wrong and the others are
            // plain.
            const QString kind = i == q.correctOptionIndex ? u"right"_s : answer == i ? u"wrong"_s : u"plain"_s;
            rows.append(QVariantMap{{u"text"_s, QString(ExamReviewScreenState::letter(i)) + u" - "_s + q.options.at(i)},
                                    {u"kind"_s, kind}});
        }
        return rows;
    }
    case YourAnswerRole:
        return u"Votre réponse: "_s + (answer >= 0 ? QString(ExamReviewScreenState::letter(answer)) : u"-"_s);
    case RightAnswerRole:
        return u"Réponse correcte: "_s + ExamReviewScreenState::letter(q.correctOptionIndex);
    case ReviewRole:
        return QVariant::fromValue(m_owner);
    default:
        return {};
    }
}

QHash<int, QByteArray> ExamReviewModel::roleNames() const
{
    return {{HeaderRole, "header"},       {CorrectRole, "correct"},         {OptionsRole, "options"},
            {YourAnswerRole, "yourAnswer"}, {RightAnswerRole, "rightAnswer"}, {ReviewRole, "review"}};
}

void ExamReviewModel::refresh()
{
    // The model has no rows of its own to replace between the two calls; the reset makes the views
    // drop theirs and read again.
    beginResetModel();
    endResetModel();
}

ExamReviewScreenState::ExamReviewScreenState(QObject* parent) : QObject(parent), m_model(this) {}

void ExamReviewScreenState::setRecord(ExamRecord record)
{
    m_record = std::move(record);
    m_model.refresh();
    emit changed();
}

void ExamReviewScreenState::setRecordValue(const QVariant& value)
{
    // A value handed over by a page arrives as a script value.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    // A record that fails its checks is replaced by an empty one, so the previous exam does not
    // stay on screen.
    try {
        setRecord(ExamRecord::fromVariant(plain));
    } catch (const AppException&) {
        setRecord({});
    }
}

void ExamReviewScreenState::setOnlyMistakes(bool on)
{
    // An unchanged value ends here, since a reset makes the views rebuild their cards.
    if (on == m_onlyMistakes)
        return;
    m_onlyMistakes = on;
    m_model.refresh();
    emit changed();
}

int ExamReviewScreenState::correctCount() const
{
    int n = 0;
    for (int i = 0; i < questionCount(); ++i)
        n += ExamRetest::isCorrect(m_record, i) ? 1 : 0;
    return n;
}

QList<int> ExamReviewScreenState::missedIndices() const
{
    QList<int> out;
    for (int i = 0; i < questionCount(); ++i)
        if (!ExamRetest::isCorrect(m_record, i))
            out.append(i);
    return out;
}

QList<int> ExamReviewScreenState::shownIndices() const
{
    if (m_onlyMistakes)
        return missedIndices();
    QList<int> all;
    for (int i = 0; i < questionCount(); ++i)
        all.append(i);
    return all;
}

QString ExamReviewScreenState::dateText() const
{
    return MyExamsScreenState::dateText(m_record.date);
}

QString ExamReviewScreenState::badgeText() const
{
    // Both numbers are counted from the questions and answers, not taken from the record's stored
    // score and total.
    return QString::number(correctCount()) + u'/' + QString::number(questionCount()) + u"  ("_s
        + percentWhole(correctCount(), questionCount()) + u"%)"_s;
}

void ExamReviewScreenState::retestMistakes()
{
    ExamRetest::start(this, m_record);
}
