/*
 * Unpacks the wizard's carried data from a QVariant and turns its chosen charts into display
 * labels.
 */
#include "WizardSummaryState.h"

WizardSummaryState::WizardSummaryState(QObject* parent) : QObject(parent) {}

WizardData WizardSummaryState::wizardFrom(const QVariant& value)
{
    // The test is for the exact type, with no conversion: a QVariantMap, for one, gives empty
    // data.
    if (value.metaType() == QMetaType::fromType<WizardData>())
        return value.value<WizardData>();
    return {};
}

void WizardSummaryState::setWizard(const QVariant& wizard)
{
    m_wizard = wizardFrom(wizard);
    emit changed();
}

QStringList WizardSummaryState::temsiCharts() const
{
    QStringList labels;
    for (const SelectedTemsiChart& chart : m_wizard.selectedTemsiCharts)
        labels.append(chart.label());
    return labels;
}

QStringList WizardSummaryState::wintemCharts() const
{
    QStringList labels;
    for (const SelectedWintemChart& chart : m_wizard.selectedWintemCharts)
        labels.append(chart.label());
    return labels;
}
