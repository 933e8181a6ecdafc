#pragma once
#include "briefing/WizardData.h"
#include "ChartCatalogue.h"
#include "WintemDataService.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The "Carte WINTEM" step: an area and a level picker in the en-route tab, a level picker in
// the Morocco tab (preset to its first level), the chosen charts in the order they were
// picked (one chart is one area, level and time; Morocco charts have no area), and the way on.
class WintemConfigScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The carried wizard data (a WizardData); its TEMSI charts are handed on unchanged.
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY wizardChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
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
    // The card of each tab: empty or one entry {"key", "level", "national", "step"}; the key
    // is the area's name (or "Maroc"), "-" and the level's label.
    Q_PROPERTY(QVariantList enRouteCards READ enRouteCards NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList marocCards READ marocCards NOTIFY choicesChanged)
    // One chip per chosen chart, in choice order: {"label", "index", "step"}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isLast READ isLast NOTIFY wizardChanged)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY wizardChanged)
public:
    // Reads both catalogues once, for the life of the step.
    explicit WintemConfigScreenState(QObject* parent = nullptr);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);

    const QList<WintemArea>& enRouteAreas() const { return m_enRouteAreas; }
    const QList<WintemArea>& marocAreas() const { return m_marocAreas; }
    bool enRouteLoaded() const { return !m_enRouteAreas.isEmpty(); }
    QStringList areaNames() const;
    int selectedAreaIndex() const;
    QString selectedAreaName() const { return m_selectedArea ? m_selectedArea->name : QString(); }
    QStringList levelLabels() const;
    int selectedLevelIndex() const;
    QString selectedLevelLabel() const { return m_selectedLevel ? m_selectedLevel->label : QString(); }
    bool marocAvailable() const;
    QStringList marocLevelLabels() const;
    int selectedMarocLevelIndex() const;
    QString selectedMarocLevelLabel() const { return m_selectedMarocLevel ? m_selectedMarocLevel->label : QString(); }
    std::optional<WintemFlightLevel> selectedLevel() const { return m_selectedLevel; }
    std::optional<WintemFlightLevel> selectedMarocLevel() const { return m_selectedMarocLevel; }
    QVariantList enRouteCards() const;
    QVariantList marocCards() const;

    // Choosing an area clears the chosen level.
    Q_INVOKABLE void chooseArea(int index);
    Q_INVOKABLE void chooseLevel(int index);
    Q_INVOKABLE void chooseMarocLevel(int index);

    const QList<SelectedWintemChart>& selectedCharts() const { return m_selected; }
    QVariantList chips() const;
    bool hasSelection() const { return !m_selected.isEmpty(); }
    // Whether a chosen chart has this image address.
    bool holdsImage(const QString& imageUrl) const;

    // Removes every chosen chart of the same area, level and time, or adds this one at the end.
    void toggleChartSelection(const std::optional<QString>& areaName, const WintemFlightLevel& level,
                              const WintemChartTime& time);
    // A card's include action: the Morocco card's charts have no area, the en-route card's
    // charts the chosen area.
    void toggleFromCard(bool national, const WintemFlightLevel& level, const WintemChartTime& time);
    void removeChartSelection(const SelectedWintemChart& chart);
    // The delete mark of the chip at `index`.
    Q_INVOKABLE void removeChartAt(int index);

    bool isLast() const;
    // "Terminer" when no ticked step follows, else "Continuer".
    QString forwardLabel() const;
    // Hands the received TEMSI charts and a copy of the chosen WINTEM charts, in choice order,
    // to the next step and pushes it.
    Q_INVOKABLE void goForward();

signals:
    void wizardChanged();
    void currentTabChanged();
    void choicesChanged();
    void selectionChanged();

private:
    QVariantList cardOf(const QString& areaName, const std::optional<WintemFlightLevel>& level, bool national) const;

    WintemDataService m_service;
    WizardData m_wizard;
    int m_tab = 0;
    QList<WintemArea> m_enRouteAreas;
    QList<WintemArea> m_marocAreas;
    std::optional<WintemArea> m_selectedArea;
    std::optional<WintemFlightLevel> m_selectedLevel;
    std::optional<WintemFlightLevel> m_selectedMarocLevel;
    QList<SelectedWintemChart> m_selected;  // an insertion-ordered set
};
