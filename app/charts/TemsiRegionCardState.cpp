/*
 * Links a region's card to the TEMSI step: the tick is read from the step's selection and a toggle
 * is written back to it, so the card holds no tick of its own.
 */
#include "TemsiRegionCardState.h"

void TemsiRegionCardState::setRegion(const TemsiChartRegion& region)
{
    // The name is compared before setSeries() replaces the region it is read from.
    if (setSeries(region, region.name != name()))
        emit regionChanged();
}

bool TemsiRegionCardState::included() const
{
    const auto* step = stepAs<TemsiConfigScreenState>();
    return step && !currentTime().isEmpty() && step->isSelected(name(), currentTime());
}

void TemsiRegionCardState::toggleInclude()
{
    auto* step = stepAs<TemsiConfigScreenState>();
    if (const std::optional<TemsiChartTime> time = currentChart(); step && time)
        step->toggleChartSelection(region(), *time);
}
