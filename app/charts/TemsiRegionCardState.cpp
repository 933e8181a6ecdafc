#include "TemsiRegionCardState.h"

#include "ChartStep.h"

void TemsiRegionCardState::setRegionValue(const QVariant& value)
{
    setRegion(TemsiChartRegion::fromVariantMap(ChartStep::mapFrom(value)));
}

void TemsiRegionCardState::setRegion(const TemsiChartRegion& region)
{
    if (region == m_region)
        return;
    const bool otherRegion = region.name != m_region.name;
    m_region = region;
    QStringList labels;
    QStringList urls;
    for (const TemsiChartTime& time : region.times) {
        labels.append(time.time);
        urls.append(time.imageUrl);
    }
    setTimes(labels, urls, otherRegion);
    emit regionChanged();
}

void TemsiRegionCardState::setStep(TemsiConfigScreenState* step)
{
    if (step == m_step)
        return;
    if (m_step)
        disconnect(m_step, nullptr, this, nullptr);
    m_step = step;
    if (m_step)
        connect(m_step, &TemsiConfigScreenState::selectionChanged, this, &ChartCardState::includedChanged);
    emit stepChanged();
    emit includedChanged();
}

bool TemsiRegionCardState::included() const
{
    return m_step && !currentTime().isEmpty() && m_step->isSelected(m_region.name, currentTime());
}

void TemsiRegionCardState::toggleInclude()
{
    if (!m_step || currentIndex() >= m_region.times.size())
        return;
    m_step->toggleChartSelection(m_region, m_region.times.at(currentIndex()));
}
