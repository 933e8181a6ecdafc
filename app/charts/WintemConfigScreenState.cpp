#include "WintemConfigScreenState.h"

#include "briefing/NavigationService.h"
#include "ChartStep.h"

using namespace Qt::StringLiterals;

namespace {

QStringList labelsOf(const QList<WintemFlightLevel>& levels)
{
    QStringList labels;
    for (const WintemFlightLevel& level : levels)
        labels.append(level.label);
    return labels;
}

template <typename T> int indexIn(const QList<T>& list, const std::optional<T>& chosen)
{
    return chosen ? int(list.indexOf(*chosen)) : -1;
}

} // namespace

WintemConfigScreenState::WintemConfigScreenState(QObject* parent)
    : QObject(parent), m_enRouteAreas(m_service.getEnRouteCharts()), m_marocAreas(m_service.getMarocCharts())
{
    if (marocAvailable())
        m_selectedMarocLevel = m_marocAreas.first().levels.first();
}

void WintemConfigScreenState::setWizard(const QVariant& wizard)
{
    m_wizard = ChartStep::wizardFrom(wizard);
    emit wizardChanged();
}

void WintemConfigScreenState::setCurrentTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit currentTabChanged();
}

QStringList WintemConfigScreenState::areaNames() const
{
    QStringList names;
    for (const WintemArea& area : m_enRouteAreas)
        names.append(area.name);
    return names;
}

int WintemConfigScreenState::selectedAreaIndex() const
{
    return indexIn(m_enRouteAreas, m_selectedArea);
}

QStringList WintemConfigScreenState::levelLabels() const
{
    return m_selectedArea ? labelsOf(m_selectedArea->levels) : QStringList();
}

int WintemConfigScreenState::selectedLevelIndex() const
{
    return m_selectedArea ? indexIn(m_selectedArea->levels, m_selectedLevel) : -1;
}

bool WintemConfigScreenState::marocAvailable() const
{
    return !m_marocAreas.isEmpty() && !m_marocAreas.first().levels.isEmpty();
}

QStringList WintemConfigScreenState::marocLevelLabels() const
{
    return marocAvailable() ? labelsOf(m_marocAreas.first().levels) : QStringList();
}

int WintemConfigScreenState::selectedMarocLevelIndex() const
{
    return marocAvailable() ? indexIn(m_marocAreas.first().levels, m_selectedMarocLevel) : -1;
}

QVariantList WintemConfigScreenState::cardOf(const QString& areaName, const std::optional<WintemFlightLevel>& level,
                                             bool national) const
{
    if (!level)
        return {};
    auto* self = const_cast<WintemConfigScreenState*>(this);
    return {QVariantMap{{u"key"_s, areaName + u'-' + level->label},
                        {u"level"_s, level->toVariantMap()},
                        {u"national"_s, national},
                        {u"step"_s, QVariant::fromValue(self)}}};
}

QVariantList WintemConfigScreenState::enRouteCards() const
{
    return m_selectedArea ? cardOf(m_selectedArea->name, m_selectedLevel, false) : QVariantList();
}

QVariantList WintemConfigScreenState::marocCards() const
{
    return marocAvailable() ? cardOf(u"Maroc"_s, m_selectedMarocLevel, true) : QVariantList();
}

void WintemConfigScreenState::chooseArea(int index)
{
    if (index < 0 || index >= m_enRouteAreas.size())
        return;
    m_selectedArea = m_enRouteAreas.at(index);
    m_selectedLevel.reset();
    emit choicesChanged();
}

void WintemConfigScreenState::chooseLevel(int index)
{
    if (!m_selectedArea || index < 0 || index >= m_selectedArea->levels.size())
        return;
    m_selectedLevel = m_selectedArea->levels.at(index);
    emit choicesChanged();
}

void WintemConfigScreenState::chooseMarocLevel(int index)
{
    if (!marocAvailable() || index < 0 || index >= m_marocAreas.first().levels.size())
        return;
    m_selectedMarocLevel = m_marocAreas.first().levels.at(index);
    emit choicesChanged();
}

QVariantList WintemConfigScreenState::chips() const
{
    QVariantList list;
    auto* self = const_cast<WintemConfigScreenState*>(this);
    for (int i = 0; i < m_selected.size(); ++i)
        list.append(QVariantMap{{u"label"_s, m_selected.at(i).label()},
                                {u"index"_s, i},
                                {u"step"_s, QVariant::fromValue(self)}});
    return list;
}

bool WintemConfigScreenState::holdsImage(const QString& imageUrl) const
{
    return std::any_of(m_selected.begin(), m_selected.end(),
                       [&](const SelectedWintemChart& chart) { return chart.imageUrl == imageUrl; });
}

void WintemConfigScreenState::toggleChartSelection(const std::optional<QString>& areaName,
                                                   const WintemFlightLevel& level, const WintemChartTime& time)
{
    const SelectedWintemChart chart{areaName, level.label, time.time, time.imageUrl};
    if (m_selected.removeAll(chart) == 0)
        m_selected.append(chart);
    emit selectionChanged();
}

void WintemConfigScreenState::toggleFromCard(bool national, const WintemFlightLevel& level, const WintemChartTime& time)
{
    std::optional<QString> area;
    if (!national) {
        if (!m_selectedArea)
            return;
        area = m_selectedArea->name;
    }
    toggleChartSelection(area, level, time);
}

void WintemConfigScreenState::removeChartSelection(const SelectedWintemChart& chart)
{
    if (m_selected.removeAll(chart) > 0)
        emit selectionChanged();
}

void WintemConfigScreenState::removeChartAt(int index)
{
    if (index >= 0 && index < m_selected.size())
        removeChartSelection(m_selected.at(index));
}

bool WintemConfigScreenState::isLast() const
{
    return NavigationService::isLastScreen(NavigationService::wintemStep, m_wizard.selectedOptions);
}

QString WintemConfigScreenState::forwardLabel() const
{
    return isLast() ? u"Terminer"_s : u"Continuer"_s;
}

void WintemConfigScreenState::goForward()
{
    if (m_selected.isEmpty())
        return;
    // The TEMSI charts go on as received; nothing of the later steps exists yet.
    WizardData next;
    next.selectedOptions = m_wizard.selectedOptions;
    next.airportsCsv = m_wizard.airportsCsv;
    next.selectedTemsiCharts = m_wizard.selectedTemsiCharts;
    next.selectedWintemCharts = m_selected;
    ChartStep::pushNextStep(NavigationService::wintemStep, next);
}
