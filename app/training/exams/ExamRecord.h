#pragma once
#include "training/qcm/QcmQuestion.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

// One timed exam, finished or still running.
struct ExamRecord {
    static constexpr int kMaxDurationMinutes = 24 * 60;

    QString id;  // "exam_" + the start in milliseconds since the epoch
    QDateTime date;
    int durationMinutes = 0;
    int score = 0;
    int total = 0;
    QStringList categories;
    QList<QcmQuestion> questions;
    QList<std::optional<int>> userAnswers;  // one per question; none: unanswered
    bool completed = true;
    int remainingSeconds = 0;
    int currentIndex = 0;

    // The eleven members in this order; the date in local time with microseconds.
    QJsonObject toJson() const;
    // The members' names in the order they are written.
    static const QStringList& members();
    // Throws AppException when a member is missing, null where it may not be, of the wrong type
    // or out of its bounds, or when the id cannot name a document. The answers are padded to
    // one per question.
    static ExamRecord fromJson(const QJsonObject& object);

    QVariantMap toVariant() const;
    static ExamRecord fromVariant(const QVariant& value);

    // The number of questions whose answer is the correct option.
    int countCorrect() const;
};
