/*
 * Shows one flight level and passes its toggles to the WINTEM step, which holds the selection and
 * supplies the area.
 */
#include "WintemChartCardState.h"

void WintemChartCardState::setLevel(const WintemFlightLevel& level)
{
    if (setSeries(level, true))
        emit levelChanged();
}

void WintemChartCardState::setNational(bool national)
{
    if (national == m_national)
        return;
    m_national = national;
    emit levelChanged();
}

bool WintemChartCardState::included() const
{
    const auto* step = stepAs<WintemConfigScreenState>();
    // The card does not know its area, so the image address stands in for area, level and time.
    return step && !currentImageUrl().isEmpty() && step->holdsImage(currentImageUrl());
}

void WintemChartCardState::toggleInclude()
{
    auto* step = stepAs<WintemConfigScreenState>();
    if (const std::optional<WintemChartTime> time = currentChart(); step && time)
        step->toggleFromCard(m_national, level(), *time);
}
