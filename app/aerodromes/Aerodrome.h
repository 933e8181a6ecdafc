#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One chart category of an aerodrome: its title as shown and the absolute addresses of its PDF
// files, in display order.
struct AerodromeChart {
    QString title;
    QStringList urls;

    QJsonObject toJson() const;
    static AerodromeChart fromJson(const QJsonObject& json);
};

// An aerodrome of the built-in table: ICAO code, display name and chart categories.
struct Aerodrome {
    QString icao;
    QString name;
    QList<AerodromeChart> charts;

    QJsonObject toJson() const;
    static Aerodrome fromJson(const QJsonObject& json);

    // Whether the search text (not trimmed) is in the name or the code, ignoring letter case.
    bool matches(const QString& search) const;
};

// The built-in table of Moroccan aerodromes, in display order, its chart addresses below the
// document repository (setting document_repository_base, read at the first use).
const QList<Aerodrome>& aerodromes();

namespace AerodromeCharts {

// A chart's label: the address's last segment, every "_" a space, ".pdf" removed.
QString label(const QString& url);
// The address encoded as a whole: what a URI may not hold (spaces, accented letters, "%") is
// percent-encoded, its delimiters stay.
QString encodedAddress(const QString& url);

} // namespace AerodromeCharts
