#pragma once
#include "wizard/WizardData.h"

#include <QString>
#include <QVariantList>

// What the wizard's steps share.
namespace ChartStep {

// Asks the sequencer for the step after `step` and pushes it on the navigator of `from`. A page
// that cannot be opened shows a red message.
void pushNextStep(const QObject* from, WizardStep step, const WizardData& next);

// A value from QML (a JS object arrives as QJSValue or as QVariantMap) as a map.
QVariantMap mapFrom(const QVariant& value);

} // namespace ChartStep
