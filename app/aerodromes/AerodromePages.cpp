/*
 * Finds the navigator of a state and pushes a page on it, turning an AppException into a log line
 * and a message.
 */
#include "AerodromePages.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"

void openAerodromePage(const QObject* state, Page page, const QVariantMap& properties)
{
    RootNavigator* nav = ScreenGuard::navigatorOf(state);
    // Without a navigator the request is dropped silently.
    if (!nav)
        return;
    try {
        nav->push(Pages::url(page), properties);
    } catch (const AppException& e) {
        qCWarning(lcAerodromes).noquote() << e.message();
        MessageBar::instance()->showError(e.message());
    }
}
