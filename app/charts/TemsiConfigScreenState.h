#pragma once
#include "briefing/WizardData.h"
#include "ChartCatalogue.h"
#include "TemsiDataService.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The "Carte TEMSI" step: a region picker in each of its two tabs, the chosen charts in the
// order they were picked (one chart is one region at one time), and the way on.
class TemsiConfigScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY wizardChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QStringList enRouteRegionNames READ enRouteRegionNames CONSTANT)
    Q_PROPERTY(QStringList bassesCouchesRegionNames READ bassesCouchesRegionNames CONSTANT)
    // -1 while the tab has no region; the region's name, empty while none.
    Q_PROPERTY(int enRouteRegionIndex READ enRouteRegionIndex NOTIFY regionsChanged)
    Q_PROPERTY(int bassesCouchesRegionIndex READ bassesCouchesRegionIndex NOTIFY regionsChanged)
    Q_PROPERTY(QString enRouteRegionName READ enRouteRegionName NOTIFY regionsChanged)
    Q_PROPERTY(QString bassesCouchesRegionName READ bassesCouchesRegionName NOTIFY regionsChanged)
    // The card of each tab's region, keyed by the region's name: empty or one entry
    // {"key", "region", "step"}.
    Q_PROPERTY(QVariantList enRouteCards READ enRouteCards NOTIFY regionsChanged)
    Q_PROPERTY(QVariantList bassesCouchesCards READ bassesCouchesCards NOTIFY regionsChanged)
    // One chip per chosen chart, in choice order: {"label", "index", "step"}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isLast READ isLast NOTIFY wizardChanged)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY wizardChanged)
public:
    explicit TemsiConfigScreenState(QObject* parent = nullptr);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);

    QStringList enRouteRegionNames() const;
    QStringList bassesCouchesRegionNames() const;
    int enRouteRegionIndex() const;
    int bassesCouchesRegionIndex() const;
    QString enRouteRegionName() const { return m_enRouteRegion ? m_enRouteRegion->name : QString(); }
    QString bassesCouchesRegionName() const { return m_bassesCouchesRegion ? m_bassesCouchesRegion->name : QString(); }
    std::optional<TemsiChartRegion> enRouteRegion() const { return m_enRouteRegion; }
    std::optional<TemsiChartRegion> bassesCouchesRegion() const { return m_bassesCouchesRegion; }
    QVariantList enRouteCards() const { return cardsOf(m_enRouteRegion); }
    QVariantList bassesCouchesCards() const { return cardsOf(m_bassesCouchesRegion); }

    // The region at `index` of each tab's list becomes that tab's region.
    Q_INVOKABLE void chooseEnRouteRegion(int index);
    Q_INVOKABLE void chooseBassesCouchesRegion(int index);

    const QList<SelectedTemsiChart>& selectedCharts() const { return m_selected; }
    QVariantList chips() const;
    bool hasSelection() const { return !m_selected.isEmpty(); }
    bool isSelected(const QString& regionName, const QString& time) const;

    // Removes the chart (region, time) when chosen, else adds it at the end.
    void toggleChartSelection(const TemsiChartRegion& region, const TemsiChartTime& time);
    void removeChartSelection(const SelectedTemsiChart& chart);
    // The delete mark of the chip at `index`.
    Q_INVOKABLE void removeChartAt(int index);

    bool isLast() const;
    // "Generate Dossier" when no ticked step follows, else "Continue".
    QString forwardLabel() const;
    // Hands a copy of the chosen charts, in choice order, to the next step and pushes it.
    Q_INVOKABLE void goForward();

signals:
    void wizardChanged();
    void currentTabChanged();
    void regionsChanged();
    void selectionChanged();

private:
    QVariantList cardsOf(const std::optional<TemsiChartRegion>& region) const;

    TemsiDataService m_service;
    WizardData m_wizard;
    int m_tab = 0;
    std::optional<TemsiChartRegion> m_enRouteRegion;
    std::optional<TemsiChartRegion> m_bassesCouchesRegion;
    QList<SelectedTemsiChart> m_selected;  // an insertion-ordered set
};
