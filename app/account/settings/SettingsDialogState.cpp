/*
 * Lets a dialog pop its own route at most once and gives its coroutines a guard on whoever opened
 * it; close() finds no route until the page is set.
 */
#include "SettingsDialogState.h"

#include "account/AuthService.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "navigation/RootNavigator.h"

using namespace Qt::StringLiterals;

void SettingsDialogState::setPage(QQuickItem* page)
{
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
}

void SettingsDialogState::setOwner(QObject* owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    // The QPointer turns null when the owner dies. This flag still records that one was given, so
    // pageGuard() does not fall back to the dialog.
    m_hasOwner = owner != nullptr;
    emit ownerChanged();
}

ScreenGuard SettingsDialogState::pageGuard() const
{
    return ScreenGuard::of(m_hasOwner ? m_owner.data() : m_page.data());
}

AuthService& SettingsDialogState::auth()
{
    AuthService* auth = AppServices::instance()->auth();
    if (!auth)
        throw AppException(u"The account service is not ready"_s);
    return *auth;
}

bool SettingsDialogState::close(const QVariant& result)
{
    if (m_closed)
        return false;
    RootNavigator* nav = ScreenGuard::navigatorOf(m_page);
    Route* route = nav ? nav->routeOf(m_page) : nullptr;
    if (!route || nav->top() != route)
        return false;
    // Set before the pop, so a nested call during it returns false.
    m_closed = true;
    nav->pop(result);
    return true;
}
