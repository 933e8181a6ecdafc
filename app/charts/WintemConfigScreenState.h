#pragma once
#include "ChartCatalogue.h"
#include "ChartChoice.h"
#include "ChartSelection.h"
#include "ChartStepState.h"
#include "WintemDataService.h"

// The "Carte WINTEM" step: an area and a level picker in the en-route tab, a level picker in
// the Morocco tab (preset to its first level), the chosen charts in the order they were
// picked (one chart is one area, level and time; Morocco charts have no area), and the way on.
class WintemConfigScreenState : public ChartStepState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enRouteLoaded READ enRouteLoaded CONSTANT)
    Q_PROPERTY(QStringList areaNames READ areaNames CONSTANT)
    // -1 and an empty text while nothing is chosen.
    Q_PROPERTY(int selectedAreaIndex READ selectedAreaIndex NOTIFY choicesChanged)
    Q_PROPERTY(QString selectedAreaName READ selectedAreaName NOTIFY choicesChanged)
    Q_PROPERTY(QStringList levelLabels READ levelLabels NOTIFY choicesChanged)
    Q_PROPERTY(int selectedLevelIndex READ selectedLevelIndex NOTIFY choicesChanged)
    Q_PROPERTY(QString selectedLevelLabel READ selectedLevelLabel NOTIFY choicesChanged)
    // False when the Morocco list or its first area's levels are empty.
    Q_PROPERTY(bool marocAvailable READ marocAvailable CONSTANT)
    Q_PROPERTY(QStringList marocLevelLabels READ marocLevelLabels CONSTANT)
    Q_PROPERTY(int selectedMarocLevelIndex READ selectedMarocLevelIndex NOTIFY choicesChanged)
    Q_PROPERTY(QString selectedMarocLevelLabel READ selectedMarocLevelLabel NOTIFY choicesChanged)
    // The card of each tab: empty or one entry {"key", "level", "national"}; the key
    // is the area's name (or "Maroc"), "-" and the level's label.
    Q_PROPERTY(QVariantList enRouteCards READ enRouteCards NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList marocCards READ marocCards NOTIFY choicesChanged)
public:
    // Reads both catalogues once, for the life of the step. The forward button reads
    // "Terminer" when no ticked step follows, else "Continuer".
    explicit WintemConfigScreenState(QObject* parent = nullptr);

    bool enRouteLoaded() const { return !m_enRouteAreas.isEmpty(); }
    QStringList areaNames() const { return ChartChoice<WintemArea>::namesOf(m_enRouteAreas); }
    int selectedAreaIndex() const { return m_selectedArea.indexIn(m_enRouteAreas); }
    QString selectedAreaName() const { return m_selectedArea.name(); }
    QStringList levelLabels() const { return ChartChoice<WintemFlightLevel>::namesOf(areaLevels()); }
    int selectedLevelIndex() const { return m_selectedLevel.indexIn(areaLevels()); }
    QString selectedLevelLabel() const { return m_selectedLevel.name(); }
    bool marocAvailable() const;
    QStringList marocLevelLabels() const { return ChartChoice<WintemFlightLevel>::namesOf(marocLevels()); }
    int selectedMarocLevelIndex() const { return m_selectedMarocLevel.indexIn(marocLevels()); }
    QString selectedMarocLevelLabel() const { return m_selectedMarocLevel.name(); }
    std::optional<WintemFlightLevel> selectedMarocLevel() const { return m_selectedMarocLevel.chosen(); }
    QVariantList enRouteCards() const;
    QVariantList marocCards() const;

    // Choosing an area clears the chosen level.
    Q_INVOKABLE void chooseArea(int index);
    Q_INVOKABLE void chooseLevel(int index);
    Q_INVOKABLE void chooseMarocLevel(int index);

    const QList<SelectedWintemChart>& selectedCharts() const { return m_selected.charts(); }
    // Whether a chosen chart has this image address.
    bool holdsImage(const QString& imageUrl) const { return m_selected.holdsImage(imageUrl); }

    // Removes every chosen chart of the same area, level and time, or adds this one at the end.
    void toggleChartSelection(const std::optional<QString>& areaName, const WintemFlightLevel& level,
                              const WintemChartTime& time);
    // A card's include action: the Morocco card's charts have no area, the en-route card's
    // charts the chosen area.
    void toggleFromCard(bool national, const WintemFlightLevel& level, const WintemChartTime& time);
    void removeChartSelection(const SelectedWintemChart& chart);

signals:
    void choicesChanged();

protected:
    QStringList chartLabels() const override { return m_selected.labels(); }
    void removeChart(int index) override { removeChartSelection(selectedCharts().at(index)); }
    // The TEMSI charts go on as received.
    void handOn(WizardData& next) const override;

private:
    // The chosen area's levels, and the Morocco area's; empty while there are none.
    QList<WintemFlightLevel> areaLevels() const;
    QList<WintemFlightLevel> marocLevels() const;
    QVariantList cardOf(const QString& areaName, const std::optional<WintemFlightLevel>& level, bool national) const;

    WintemDataService m_service;
    QList<WintemArea> m_enRouteAreas;
    QList<WintemArea> m_marocAreas;
    ChartChoice<WintemArea> m_selectedArea;
    ChartChoice<WintemFlightLevel> m_selectedLevel;
    ChartChoice<WintemFlightLevel> m_selectedMarocLevel;
    ChartSelection<SelectedWintemChart> m_selected;
};
