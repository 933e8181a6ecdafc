#include "ChartStepState.h"

#include "wizard/NavigationService.h"
#include "wizard/ChartStep.h"

using namespace Qt::StringLiterals;

ChartStepState::ChartStepState(WizardStep step, QString lastLabel, QString continueLabel, QObject* parent)
    : QObject(parent), m_step(step), m_lastLabel(std::move(lastLabel)),
      m_continueLabel(std::move(continueLabel))
{
}

void ChartStepState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardData::fromVariant(wizard);
    emit wizardChanged();
}

void ChartStepState::setCurrentTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit currentTabChanged();
}

QVariantList ChartStepState::chips() const
{
    const QStringList labels = chartLabels();
    QVariantList list;
    auto* self = const_cast<ChartStepState*>(this);
    for (int i = 0; i < labels.size(); ++i)
        list.append(QVariantMap{{u"label"_s, labels.at(i)},
                                {u"index"_s, i},
                                {u"step"_s, QVariant::fromValue(self)}});
    return list;
}

void ChartStepState::removeChartAt(int index)
{
    if (index >= 0 && index < chartLabels().size())
        removeChart(index);
}

QVariantList ChartStepState::cardEntry(const QString& key, QVariantMap fields) const
{
    fields.insert(u"key"_s, key);
    fields.insert(u"step"_s, QVariant::fromValue(const_cast<ChartStepState*>(this)));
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
