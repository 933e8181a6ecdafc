#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// The records of the built-in chart catalogues. All are values: records built from the same
// catalogue entry are equal, and their hash follows the same fields.

// One chart image: the time label ("06:00") and the image address.
struct ChartTime {
    QString time;
    QString imageUrl;
    bool operator==(const ChartTime&) const = default;
};
inline size_t qHash(const ChartTime& t, size_t seed = 0)
{
    return qHashMulti(seed, t.time, t.imageUrl);
}

// A named run of chart images in time-line order.
struct ChartSeries {
    QString name;
    QList<ChartTime> times;

    // For QML: {"name", "times": [{"time", "imageUrl"}, ...]}; missing fields read as empty.
    QVariantMap toVariantMap() const;
    static ChartSeries fromVariantMap(const QVariantMap& map);

    bool operator==(const ChartSeries&) const = default;
};
inline size_t qHash(const ChartSeries& s, size_t seed = 0)
{
    return qHashMulti(seed, s.name, s.times);
}

// One TEMSI chart image; one TEMSI region or low-level series.
using TemsiChartTime = ChartTime;
using TemsiChartRegion = ChartSeries;

// One WINTEM chart image; one flight level ("FL 100") of a WINTEM area, its charts in time order.
using WintemChartTime = ChartTime;
using WintemFlightLevel = ChartSeries;

// One WINTEM area ("Maroc", "Europe", ...) with its levels in table order.
struct WintemArea {
    QString name;
    QList<WintemFlightLevel> levels;
    bool operator==(const WintemArea&) const = default;
};
inline size_t qHash(const WintemArea& a, size_t seed = 0)
{
    return qHashMulti(seed, a.name, a.levels);
}
