#pragma once
#include "ChartCatalogue.h"
#include "ChartChoice.h"
#include "ChartSelection.h"
#include "ChartStepState.h"
#include "TemsiDataService.h"

// The "Carte TEMSI" step: a region picker in each of its two tabs, the chosen charts in the
// order they were picked (one chart is one region at one time), and the way on.
class TemsiConfigScreenState : public ChartStepState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList enRouteRegionNames READ enRouteRegionNames CONSTANT)
    Q_PROPERTY(QStringList bassesCouchesRegionNames READ bassesCouchesRegionNames CONSTANT)
    // -1 while the tab has no region; the region's name, empty while none.
    Q_PROPERTY(int enRouteRegionIndex READ enRouteRegionIndex NOTIFY regionsChanged)
    Q_PROPERTY(int bassesCouchesRegionIndex READ bassesCouchesRegionIndex NOTIFY regionsChanged)
    Q_PROPERTY(QString enRouteRegionName READ enRouteRegionName NOTIFY regionsChanged)
    Q_PROPERTY(QString bassesCouchesRegionName READ bassesCouchesRegionName NOTIFY regionsChanged)
    // The card of each tab's region, keyed by the region's name: empty or one entry
    // {"key", "region"}.
    Q_PROPERTY(QVariantList enRouteCards READ enRouteCards NOTIFY regionsChanged)
    Q_PROPERTY(QVariantList bassesCouchesCards READ bassesCouchesCards NOTIFY regionsChanged)
public:
    // The forward button reads "Generate Dossier" when no ticked step follows, else "Continue".
    explicit TemsiConfigScreenState(QObject* parent = nullptr);

    QStringList enRouteRegionNames() const;
    QStringList bassesCouchesRegionNames() const;
    int enRouteRegionIndex() const;
    int bassesCouchesRegionIndex() const;
    QString enRouteRegionName() const { return m_enRouteRegion.name(); }
    QString bassesCouchesRegionName() const { return m_bassesCouchesRegion.name(); }
    QVariantList enRouteCards() const { return cardsOf(m_enRouteRegion.chosen()); }
    QVariantList bassesCouchesCards() const { return cardsOf(m_bassesCouchesRegion.chosen()); }

    // The region at `index` of each tab's list becomes that tab's region.
    Q_INVOKABLE void chooseEnRouteRegion(int index);
    Q_INVOKABLE void chooseBassesCouchesRegion(int index);

    const QList<SelectedTemsiChart>& selectedCharts() const { return m_selected.charts(); }
    bool isSelected(const QString& regionName, const QString& time) const;

    // Removes the chart (region, time) when chosen, else adds it at the end.
    void toggleChartSelection(const TemsiChartRegion& region, const TemsiChartTime& time);
    void removeChartSelection(const SelectedTemsiChart& chart);

signals:
    void regionsChanged();

protected:
    QStringList chartLabels() const override { return m_selected.labels(); }
    void removeChart(int index) override { removeChartSelection(selectedCharts().at(index)); }
    // Nothing of the later steps exists yet: no WINTEM charts.
    void handOn(WizardData& next) const override { next.selectedTemsiCharts = selectedCharts(); }

private:
    QVariantList cardsOf(const std::optional<TemsiChartRegion>& region) const;
    // Records compare by value: the chosen region is found again in a freshly read list.
    void choose(ChartChoice<TemsiChartRegion>& choice, const QList<TemsiChartRegion>& regions, int index);

    TemsiDataService m_service;
    ChartChoice<TemsiChartRegion> m_enRouteRegion;
    ChartChoice<TemsiChartRegion> m_bassesCouchesRegion;
    ChartSelection<SelectedTemsiChart> m_selected;
};
