/*
 * Two helpers for chart screens: moving on to the page that follows a given step, and reading a
 * map out of a QML value.
 */
#include "ChartStep.h"

#include "briefing/NavigationService.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"

#include <QDebug>
#include <QJSValue>

namespace ChartStep {

void pushNextStep(const QObject* from, const QString& step, const WizardData& next)
{
    const std::optional<PageRoute> route = NavigationService::getNextScreenRoute(step, next);
    RootNavigator* nav = ScreenGuard::navigatorOf(from);
    // Without a following route, or a navigator for `from`, the call quietly does nothing.
    if (!route || !nav)
        return;
    try {
        nav->push(route->page, route->properties);
    } catch (const AppException& e) {
        qCWarning(lcCharts).noquote() << e.message();
        MessageBar::instance()->showError(e.message());
    }
}

QVariantMap mapFrom(const QVariant& value)
{
    // A value wrapped as a QJSValue is first unwrapped to a plain variant; either way, something
    // that is no map gives an empty map.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

} // namespace ChartStep
