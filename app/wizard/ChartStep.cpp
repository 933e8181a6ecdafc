/*
 * Links a wizard step to the page that follows it and turns values handed over from QML into maps.
 */
#include "ChartStep.h"

#include "wizard/NavigationService.h"
#include "core/Logging.h"
#include "navigation/Navigation.h"

#include <QDebug>
#include <QJSValue>

namespace ChartStep {

void pushNextStep(const QObject* from, WizardStep step, const WizardData& next)
{
    if (const std::optional<PageRoute> route = NavigationService::getNextScreenRoute(step, next))
        pushPage(from, route->page, route->properties, lcCharts);
}

QVariantMap mapFrom(const QVariant& value)
{
    // A value that is not map-like ends up as an empty map.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

} // namespace ChartStep
