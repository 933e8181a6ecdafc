/*
 * Carries the wizard data through a chart step, mirrors the step's chosen charts into the chip
 * rows and picks the forward button's text. A derived step changes its own records and then emits
 * selectionChanged, which rebuilds the rows from chartLabels(). Going forward starts new wizard
 * data, lets the step add its charts through handOn() and passes the result to the sequencer.
 */
#include "ChartStepState.h"

#include "wizard/NavigationService.h"
#include "wizard/ChartStep.h"

using namespace Qt::StringLiterals;

ChartStepState::ChartStepState(WizardStep step, QString lastLabel, QString continueLabel, QObject* parent)
    : QObject(parent), m_step(step), m_lastLabel(std::move(lastLabel)),
      m_continueLabel(std::move(continueLabel)), m_chips({"label"}, this)
{
    // The labels come from the step's records, which are set up once the base is built.
    connect(this, &ChartStepState::selectionChanged, this, [this] {
        // The rows are rebuilt whole, so a step that changes its records without emitting
        // selectionChanged leaves old chips on show.
        QList<QVariantMap> rows;
        for (const QString& label : chartLabels())
            rows.append({{u"label"_s, label}});
        m_chips.setRows(rows);
    });
}

void ChartStepState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardData::fromVariant(wizard);
    emit wizardChanged();
}

void ChartStepState::setCurrentTab(int tab)
{
    // The tabs are 0 and 1; a 2 or a -1 leaves the current tab as it is.
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit currentTabChanged();
}

void ChartStepState::removeChartAt(int index)
{
    if (index >= 0 && index < chartLabels().size())
        removeChart(index);
}

QVariantList ChartStepState::cardEntry(const QString& key, QVariantMap fields) const
{
    fields.insert(u"key"_s, key);
    return {fields};
}

bool ChartStepState::isLast() const
{
    return NavigationService::isLastScreen(m_step, m_wizard.selectedOptions);
}

QString ChartStepState::forwardLabel() const
{
    return isLast() ? m_lastLabel : m_continueLabel;
}

void ChartStepState::goForward()
{
    if (!hasSelection())
        return;
    // Nothing of the later steps exists yet: no NOTAMs, paths or bytes.
    WizardData next;
    next.selectedOptions = m_wizard.selectedOptions;
    next.airportsCsv = m_wizard.airportsCsv;
    handOn(next);
    ChartStep::pushNextStep(this, m_step, next);
}
