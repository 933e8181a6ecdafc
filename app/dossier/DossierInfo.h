#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One generated dossier as the archive records it; the JSON keys are the field names.
struct DossierInfo {
    QString id;
    QDateTime productionDate;  // local time
    QString name;
    QString category;
    QString filePath;
    QStringList departAirportCodes;
    QStringList arriveeAirportCodes;
    QStringList enRouteAirportCodes;
    QStringList selectedOptions;

    // Throws AppException when a text field is missing or not text, or the date is not ISO-8601.
    static DossierInfo fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    DossierInfo copyWith(const QString& newFilePath, const QString& newName) const;

    // Local date and time, milliseconds, no zone: "2026-03-01T09:05:00.000".
    static QString isoDate(const QDateTime& time);
    static QDateTime parseIsoDate(const QString& text);  // invalid when it is not one

    bool operator==(const DossierInfo& other) const = default;
};
Q_DECLARE_METATYPE(DossierInfo)
