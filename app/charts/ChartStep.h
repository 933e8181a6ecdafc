#pragma once
#include "briefing/WizardData.h"

#include <QString>
#include <QVariantList>

// What the two chart steps share.
namespace ChartStep {

// Asks the sequencer for the step after `step` and pushes it on the navigator of `from`; nothing
// happens when no route comes back. A page that cannot be opened shows a red message.
void pushNextStep(const QObject* from, const QString& step, const WizardData& next);


// A value from QML (a JS object arrives as QJSValue or as QVariantMap) as a map.
QVariantMap mapFrom(const QVariant& value);

} // namespace ChartStep
