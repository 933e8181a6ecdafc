#include "WintemChartCardState.h"

#include "ChartStep.h"

void WintemChartCardState::setLevelValue(const QVariant& value)
{
    setLevel(WintemFlightLevel::fromVariantMap(ChartStep::mapFrom(value)));
}

void WintemChartCardState::setLevel(const WintemFlightLevel& level)
{
    if (level == m_level)
        return;
    m_level = level;
    QStringList labels;
    QStringList urls;
    for (const WintemChartTime& time : level.times) {
        labels.append(time.time);
        urls.append(time.imageUrl);
    }
    setTimes(labels, urls, true);
    emit levelChanged();
}

void WintemChartCardState::setNational(bool national)
{
    if (national == m_national)
        return;
    m_national = national;
    emit levelChanged();
}

void WintemChartCardState::setStep(WintemConfigScreenState* step)
{
    if (step == m_step)
        return;
    if (m_step)
        disconnect(m_step, nullptr, this, nullptr);
    m_step = step;
    if (m_step)
        connect(m_step, &WintemConfigScreenState::selectionChanged, this, &ChartCardState::includedChanged);
    emit stepChanged();
    emit includedChanged();
}

bool WintemChartCardState::included() const
{
    return m_step && !currentImageUrl().isEmpty() && m_step->holdsImage(currentImageUrl());
}

void WintemChartCardState::toggleInclude()
{
    if (!m_step || currentIndex() >= m_level.times.size())
        return;
    m_step->toggleFromCard(m_national, m_level, m_level.times.at(currentIndex()));
}
