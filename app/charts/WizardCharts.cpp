/*
 * Builds the texts naming chosen charts, such as "Maroc - FL 020 (00:00)" when no area is set.
 */
#include "WizardCharts.h"

using namespace Qt::StringLiterals;

QString SelectedTemsiChart::label() const
{
    return regionName + u" ("_s + time + u')';
}

QString SelectedWintemChart::label() const
{
    return areaName.value_or(u"Maroc"_s) + u" - "_s + levelLabel + u" ("_s + time + u')';
}
