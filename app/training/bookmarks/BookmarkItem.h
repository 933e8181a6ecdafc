#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <optional>

// One bookmarked question: a QCM question ("qcm") or a Q/R card ("qr"), with an optional note.
struct BookmarkItem {
    QString id;
    QString category;
    QString question;
    QStringList options;  // empty for Q/R
    QDateTime dateAdded;
    std::optional<QString> note;
    int correctIndex = -1;  // -1 for Q/R
    QString type = QStringLiteral("qcm");
    std::optional<QString> answerText;  // Q/R only

    // id, category, question, options, dateAdded, note, correctIndex, type, answerText.
    QJsonObject toJson() const;
    static const QStringList& members();
    // Reads tolerantly; throws AppException when a text member holds another kind of value.
    static BookmarkItem fromJson(const QJsonObject& object);

    QVariantMap toVariant() const;
    static BookmarkItem fromVariant(const QVariant& value);
};
