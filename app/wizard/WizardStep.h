#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The sections of a dossier, in the fixed wizard order.
enum class WizardStep { Opmet, Temsi, Wintem, Notams, NavLog, FlightPlan, WeightBalance };

namespace WizardSteps {

// The step's title, as the briefing shows it and a dossier's ticked options keep it.
QString title(WizardStep step);
// The step with this title, if any.
std::optional<WizardStep> titled(QStringView title);
// The seven steps in their order.
QList<WizardStep> all();
QStringList titles();
// Whether the step's title is among the ticked options.
bool isTicked(const QStringList& selectedOptions, WizardStep step);

} // namespace WizardSteps
