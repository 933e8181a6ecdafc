#include "TemsiConfigScreenState.h"

#include "briefing/NavigationService.h"
#include "ChartStep.h"

using namespace Qt::StringLiterals;

namespace {

QStringList namesOf(const QList<TemsiChartRegion>& regions)
{
    QStringList names;
    for (const TemsiChartRegion& region : regions)
        names.append(region.name);
    return names;
}

// The chosen region among a freshly read list: records compare by value.
int indexIn(const QList<TemsiChartRegion>& regions, const std::optional<TemsiChartRegion>& chosen)
{
    return chosen ? int(regions.indexOf(*chosen)) : -1;
}

} // namespace

TemsiConfigScreenState::TemsiConfigScreenState(QObject* parent) : QObject(parent) {}

void TemsiConfigScreenState::setWizard(const QVariant& wizard)
{
    m_wizard = ChartStep::wizardFrom(wizard);
    emit wizardChanged();
}

void TemsiConfigScreenState::setCurrentTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit currentTabChanged();
}

QStringList TemsiConfigScreenState::enRouteRegionNames() const
{
    return namesOf(m_service.getEnRouteCharts());
}

QStringList TemsiConfigScreenState::bassesCouchesRegionNames() const
{
    return namesOf(m_service.getBassesCouchesCharts());
}

int TemsiConfigScreenState::enRouteRegionIndex() const
{
    return indexIn(m_service.getEnRouteCharts(), m_enRouteRegion);
}

int TemsiConfigScreenState::bassesCouchesRegionIndex() const
{
    return indexIn(m_service.getBassesCouchesCharts(), m_bassesCouchesRegion);
}

void TemsiConfigScreenState::chooseEnRouteRegion(int index)
{
    const QList<TemsiChartRegion> regions = m_service.getEnRouteCharts();
    if (index < 0 || index >= regions.size() || m_enRouteRegion == regions.at(index))
        return;
    m_enRouteRegion = regions.at(index);
    emit regionsChanged();
}

void TemsiConfigScreenState::chooseBassesCouchesRegion(int index)
{
    const QList<TemsiChartRegion> regions = m_service.getBassesCouchesCharts();
    if (index < 0 || index >= regions.size() || m_bassesCouchesRegion == regions.at(index))
        return;
    m_bassesCouchesRegion = regions.at(index);
    emit regionsChanged();
}

QVariantList TemsiConfigScreenState::cardsOf(const std::optional<TemsiChartRegion>& region) const
{
    if (!region)
        return {};
    auto* self = const_cast<TemsiConfigScreenState*>(this);
    return {QVariantMap{{u"key"_s, region->name},
                        {u"region"_s, region->toVariantMap()},
                        {u"step"_s, QVariant::fromValue(self)}}};
}

QVariantList TemsiConfigScreenState::chips() const
{
    QVariantList list;
    auto* self = const_cast<TemsiConfigScreenState*>(this);
    for (int i = 0; i < m_selected.size(); ++i)
        list.append(QVariantMap{{u"label"_s, m_selected.at(i).label()},
                                {u"index"_s, i},
                                {u"step"_s, QVariant::fromValue(self)}});
    return list;
}

bool TemsiConfigScreenState::isSelected(const QString& regionName, const QString& time) const
{
    return m_selected.contains(SelectedTemsiChart{regionName, time, {}});
}

void TemsiConfigScreenState::toggleChartSelection(const TemsiChartRegion& region, const TemsiChartTime& time)
{
    const SelectedTemsiChart chart{region.name, time.time, time.imageUrl};
    if (!m_selected.removeOne(chart))
        m_selected.append(chart);
    emit selectionChanged();
}

void TemsiConfigScreenState::removeChartSelection(const SelectedTemsiChart& chart)
{
    if (m_selected.removeOne(chart))
        emit selectionChanged();
}

void TemsiConfigScreenState::removeChartAt(int index)
{
    if (index >= 0 && index < m_selected.size())
        removeChartSelection(m_selected.at(index));
}

bool TemsiConfigScreenState::isLast() const
{
    return NavigationService::isLastScreen(NavigationService::temsiStep, m_wizard.selectedOptions);
}

QString TemsiConfigScreenState::forwardLabel() const
{
    return isLast() ? u"Generate Dossier"_s : u"Continue"_s;
}

void TemsiConfigScreenState::goForward()
{
    if (m_selected.isEmpty())
        return;
    // Nothing of the later steps exists yet: no WINTEM charts, NOTAMs, paths or bytes.
    WizardData next;
    next.selectedOptions = m_wizard.selectedOptions;
    next.airportsCsv = m_wizard.airportsCsv;
    next.selectedTemsiCharts = m_selected;
    ChartStep::pushNextStep(NavigationService::temsiStep, next);
}
