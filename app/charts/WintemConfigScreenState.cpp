/*
 * Runs the choices of the WINTEM step: area, then level, in the en-route tab, and a level alone in
 * the Morocco tab. Both catalogues are read at construction, and the level lists are taken from
 * them according to the chosen area. A card's toggle comes in through toggleFromCard(), which
 * settles the area before the chart is added or removed.
 */
#include "WintemConfigScreenState.h"

#include "wizard/NavigationService.h"

using namespace Qt::StringLiterals;

WintemConfigScreenState::WintemConfigScreenState(QObject* parent)
    : ChartStepState(WizardStep::Wintem, u"Terminer"_s, u"Continuer"_s, parent),
      m_enRouteAreas(m_service.getEnRouteCharts()), m_marocAreas(m_service.getMarocCharts())
{
    // Presets the first Morocco level, "FL 020" in the built-in catalogue, so that tab opens with
    // a card.
    m_selectedMarocLevel.choose(marocLevels(), 0);
}

QList<WintemFlightLevel> WintemConfigScreenState::areaLevels() const
{
    return m_selectedArea.chosen() ? m_selectedArea.chosen()->levels : QList<WintemFlightLevel>();
}

bool WintemConfigScreenState::marocAvailable() const
{
    return !m_marocAreas.isEmpty() && !m_marocAreas.first().levels.isEmpty();
}

QList<WintemFlightLevel> WintemConfigScreenState::marocLevels() const
{
    return marocAvailable() ? m_marocAreas.first().levels : QList<WintemFlightLevel>();
}

QVariantList WintemConfigScreenState::cardOf(const QString& areaName, const std::optional<WintemFlightLevel>& level,
                                             bool national) const
{
    if (!level)
        return {};
    // The key joins area and level, as in "Europe-FL 050", so the same level in another area gets
    // a different key.
    return cardEntry(areaName + u'-' + level->name,
                     {{u"level"_s, level->toVariantMap()}, {u"national"_s, national}});
}

QVariantList WintemConfigScreenState::enRouteCards() const
{
    return m_selectedArea.chosen() ? cardOf(m_selectedArea.name(), m_selectedLevel.chosen(), false) : QVariantList();
}

QVariantList WintemConfigScreenState::marocCards() const
{
    return marocAvailable() ? cardOf(u"Maroc"_s, m_selectedMarocLevel.chosen(), true) : QVariantList();
}

void WintemConfigScreenState::chooseArea(int index)
{
    if (!m_selectedArea.choose(m_enRouteAreas, index))
        return;
    // A level's records carry image addresses of its own area, so keeping the old level would show
    // the previous area's charts under the new name.
    m_selectedLevel.reset();
    emit choicesChanged();
}

void WintemConfigScreenState::chooseLevel(int index)
{
    if (m_selectedLevel.choose(areaLevels(), index))
        emit choicesChanged();
}

void WintemConfigScreenState::chooseMarocLevel(int index)
{
    if (m_selectedMarocLevel.choose(marocLevels(), index))
        emit choicesChanged();
}

void WintemConfigScreenState::toggleChartSelection(const std::optional<QString>& areaName,
                                                   const WintemFlightLevel& level, const WintemChartTime& time)
{
    m_selected.toggle({areaName, level.name, time.time, time.imageUrl});
    emit selectionChanged();
}

void WintemConfigScreenState::toggleFromCard(bool national, const WintemFlightLevel& level, const WintemChartTime& time)
{
    std::optional<QString> area;
    if (!national) {
        // An en-route chart without an area would be taken for a Morocco one, so nothing is
        // toggled.
        if (!m_selectedArea.chosen())
            return;
        area = m_selectedArea.name();
    }
    toggleChartSelection(area, level, time);
}

void WintemConfigScreenState::removeChartSelection(const SelectedWintemChart& chart)
{
    if (m_selected.remove(chart))
        emit selectionChanged();
}

void WintemConfigScreenState::handOn(WizardData& next) const
{
    // goForward() starts from empty data, so the TEMSI charts from the earlier step would be lost
    // without this copy.
    next.selectedTemsiCharts = carried().selectedTemsiCharts;
    next.selectedWintemCharts = selectedCharts();
}
