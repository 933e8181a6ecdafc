/*
 * Keeps one chosen region per tab and a single list of chosen charts that both tabs feed. The
 * region lists are read from the data service on each call, and the current index is found by
 * looking the chosen region up in that new list. Region changes are announced through
 * regionsChanged, chart changes through selectionChanged, which also makes the base class refresh
 * the chips.
 */
#include "TemsiConfigScreenState.h"

#include "wizard/NavigationService.h"

using namespace Qt::StringLiterals;

TemsiConfigScreenState::TemsiConfigScreenState(QObject* parent)
    : ChartStepState(WizardStep::Temsi, u"Generate Dossier"_s, u"Continue"_s, parent)
{
}

QStringList TemsiConfigScreenState::enRouteRegionNames() const
{
    return ChartChoice<TemsiChartRegion>::namesOf(m_service.getEnRouteCharts());
}

QStringList TemsiConfigScreenState::bassesCouchesRegionNames() const
{
    return ChartChoice<TemsiChartRegion>::namesOf(m_service.getBassesCouchesCharts());
}

int TemsiConfigScreenState::enRouteRegionIndex() const
{
    return m_enRouteRegion.indexIn(m_service.getEnRouteCharts());
}

int TemsiConfigScreenState::bassesCouchesRegionIndex() const
{
    return m_bassesCouchesRegion.indexIn(m_service.getBassesCouchesCharts());
}

void TemsiConfigScreenState::chooseEnRouteRegion(int index)
{
    choose(m_enRouteRegion, m_service.getEnRouteCharts(), index);
}

void TemsiConfigScreenState::chooseBassesCouchesRegion(int index)
{
    choose(m_bassesCouchesRegion, m_service.getBassesCouchesCharts(), index);
}

void TemsiConfigScreenState::choose(ChartChoice<TemsiChartRegion>& choice, const QList<TemsiChartRegion>& regions,
                                    int index)
{
    // Picking the region already shown stops at the first test, so the card is not rebuilt; with
    // no region chosen, an index of -1 stops there too.
    if (index != choice.indexIn(regions) && choice.choose(regions, index))
        emit regionsChanged();
}

QVariantList TemsiConfigScreenState::cardsOf(const std::optional<TemsiChartRegion>& region) const
{
    if (!region)
        return {};
    return cardEntry(region->name, {{u"region"_s, region->toVariantMap()}});
}

bool TemsiConfigScreenState::isSelected(const QString& regionName, const QString& time) const
{
    // The image address stays empty because the caller knows just the region and time, which are
    // what identify a chart.
    return m_selected.contains(SelectedTemsiChart{regionName, time, {}});
}

void TemsiConfigScreenState::toggleChartSelection(const TemsiChartRegion& region, const TemsiChartTime& time)
{
    m_selected.toggle({region.name, time.time, time.imageUrl});
    emit selectionChanged();
}

void TemsiConfigScreenState::removeChartSelection(const SelectedTemsiChart& chart)
{
    // A chart that was not chosen changes nothing, so the chips are left alone.
    if (m_selected.remove(chart))
        emit selectionChanged();
}
