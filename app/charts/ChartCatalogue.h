#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// The records of the built-in chart catalogues. All are values: records built from the same
// catalogue entry are equal, and their hash follows the same fields.

// One TEMSI chart image: the time label ("06:00") and the image address.
struct TemsiChartTime {
    QString time;
    QString imageUrl;
    bool operator==(const TemsiChartTime&) const = default;
};
inline size_t qHash(const TemsiChartTime& t, size_t seed = 0)
{
    return qHashMulti(seed, t.time, t.imageUrl);
}

// One TEMSI region or low-level series, its charts in time-line order.
struct TemsiChartRegion {
    QString name;
    QList<TemsiChartTime> times;

    // For QML: {"name", "times": [{"time", "imageUrl"}, ...]}; missing fields read as empty.
    QVariantMap toVariantMap() const;
    static TemsiChartRegion fromVariantMap(const QVariantMap& map);

    bool operator==(const TemsiChartRegion&) const = default;
};
inline size_t qHash(const TemsiChartRegion& r, size_t seed = 0)
{
    return qHashMulti(seed, r.name, r.times);
}

// One WINTEM chart image: the time label ("12:00") and the image address.
struct WintemChartTime {
    QString time;
    QString imageUrl;
    bool operator==(const WintemChartTime&) const = default;
};
inline size_t qHash(const WintemChartTime& t, size_t seed = 0)
{
    return qHashMulti(seed, t.time, t.imageUrl);
}

// One flight level ("FL 100") of a WINTEM area, its charts in time order.
struct WintemFlightLevel {
    QString label;
    QList<WintemChartTime> times;

    // For QML: {"label", "times": [{"time", "imageUrl"}, ...]}; missing fields read as empty.
    QVariantMap toVariantMap() const;
    static WintemFlightLevel fromVariantMap(const QVariantMap& map);

    bool operator==(const WintemFlightLevel&) const = default;
};
inline size_t qHash(const WintemFlightLevel& l, size_t seed = 0)
{
    return qHashMulti(seed, l.label, l.times);
}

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

