#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One TEMSI chart chosen for the dossier. Identity: regionName and time.
struct SelectedTemsiChart {
    QString regionName;
    QString time;
    QString imageUrl;

    // "Europe (12:00)"
    QString label() const;
    bool operator==(const SelectedTemsiChart& other) const {
        return regionName == other.regionName && time == other.time;
    }
};
inline size_t qHash(const SelectedTemsiChart& chart, size_t seed = 0) {
    return qHashMulti(seed, chart.regionName, chart.time);
}

// One WINTEM chart chosen for the dossier; no area for the Morocco charts.
// Identity: areaName, levelLabel and time.
struct SelectedWintemChart {
    std::optional<QString> areaName;
    QString levelLabel;
    QString time;
    QString imageUrl;

    // "Maroc - FL 100 (06:00)" (a missing area reads "Maroc")
    QString label() const;
    bool operator==(const SelectedWintemChart& other) const {
        return areaName == other.areaName && levelLabel == other.levelLabel && time == other.time;
    }
};
inline size_t qHash(const SelectedWintemChart& chart, size_t seed = 0) {
    return qHashMulti(seed, chart.areaName.has_value(), chart.areaName.value_or(QString()),
                      chart.levelLabel, chart.time);
}
