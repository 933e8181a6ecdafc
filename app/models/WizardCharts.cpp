/*
 * Composes the display labels of the chosen charts, with "Maroc" replacing an unset area name.
 */
#include "WizardCharts.h"

QString SelectedTemsiChart::label() const
{
    return regionName + u" ("_qs + time + u')';
}

QString SelectedWintemChart::label() const
{
    return areaName.value_or(u"Maroc"_qs) + u" - "_qs + levelLabel + u" ("_qs + time + u')';
}
