#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// One multiple-choice question of the bank.
struct QcmQuestion {
    // The longest category, question or option text read from the bank or a stored exam, in
    // characters: ten times the longest question, and short enough to lay out at once (a
    // screen wraps a text without a break in the square of its length).
    static constexpr qsizetype kMaxTextLength = 20000;

    QString category;
    QString question;
    QStringList options;
    int correctOptionIndex = 0;

    // Which of its texts is longer than kMaxTextLength, and how long, or empty.
    QString boundsFault() const;

    // {"category", "question", "options", "correctOptionIndex"}, in this order.
    QJsonObject toJson() const;
    // The members' names in the order they are written.
    static const QStringList& members();
    // Throws AppException when a member is missing or of the wrong type.
    static QcmQuestion fromJson(const QJsonObject& object);

    QVariantMap toVariant() const;
    static QcmQuestion fromVariant(const QVariant& value);

    bool operator==(const QcmQuestion&) const = default;
};

// The bank: categories in file order, each with its questions in file order.
using QcmCategory = std::pair<QString, QList<QcmQuestion>>;
using QcmBank = QList<QcmCategory>;

QVariantList questionsToVariant(const QList<QcmQuestion>& questions);
QList<QcmQuestion> questionsFromVariant(const QVariant& value);

// The caption and asset image of a question text holding "IMG:::"; the path is empty when the
// text holds no marker, and the image address is empty when the path is not one of the
// program's own asset images.
struct QuestionContent {
    QString caption;
    QString imagePath;
    bool hasMarker = false;
};
QuestionContent splitQuestionContent(const QString& text);
// "qrc:/assets/..." for an asset path that stays inside the program's assets and exists, else
// an empty address.
QString assetImageUrl(const QString& path);
