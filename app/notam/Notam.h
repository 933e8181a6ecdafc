#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// One NOTAM as the FAA NOTAM API gives it, built from the "notam" object of one answer item.
// Identity: the id; records that came without an id ("No ID") are told apart by their
// location, title and text as well, so that several of them can be chosen at once.
struct Notam {
    QString id = QStringLiteral("No ID");
    QString title = QStringLiteral("Unknown");
    QString text = QStringLiteral("No Body Available");
    QString icaoLocation = QStringLiteral("N/A");
    QString classification = QStringLiteral("Unknown");

    static inline const QString noId = QStringLiteral("No ID");

    // Throws AppException when a field is present but is not text, or is longer than a NOTAM's
    // field holds (20,000 characters of text, 200 in each other field).
    static Notam fromJson(const QJsonObject& notam);
    QJsonObject toJson() const;

    bool operator==(const Notam& other) const;
};
inline size_t qHash(const Notam& notam, size_t seed = 0) {
    return qHash(notam.id, seed);
}
