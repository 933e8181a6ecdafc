#include "AddStationDialogState.h"

#include "AvwxService.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

bool AddStationDialogState::submit(const QString& text)
{
    const QString station = AvwxService::normalised(text);
    return !station.isEmpty() && close(station);
}

void AddStationDialogState::cancel()
{
    close({});
}

bool AddStationDialogState::close(const QVariant& result)
{
    // A second press while the dialog goes must not pop the page under it.
    if (m_closed)
        return false;
    RootNavigator* nav = ScreenGuard::navigatorOf(m_page);
    Route* route = nav ? nav->routeOf(m_page) : nullptr;
    if (!route || nav->top() != route)
        return false;
    m_closed = true;
    nav->pop(result);
    return true;
}
