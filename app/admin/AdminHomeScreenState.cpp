/*
 * Backs the panel's header and the entry that leads to it. Both classes compare the signed-in
 * address with the configured one once, at construction, and keep the result, so a later change of
 * account shows only in a newly created object.
 */
#include "AdminHomeScreenState.h"

#include "AdminAccess.h"
#include "cloud/CallableHelper.h"
#include "core/AppException.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

AdminHomeScreenState::AdminHomeScreenState(QObject* parent)
    : QObject(parent), m_configuredAdmin(AdminAccess::isConfiguredAdmin(AdminAccess::signedInEmail()))
{
}

void AdminHomeScreenState::grantSelfAdmin()
{
    Zone::spawn(_grantSelfAdmin());
}

QCoro::Task<> AdminHomeScreenState::_grantSelfAdmin()
{
    const QString uid = AdminAccess::signedInUid();
    // Signed out there is no account to grant the role to, so the call ends without a message.
    if (uid.isEmpty())
        co_return;
    const auto alive = ScreenGuard::of(this);
    try {
        co_await CallableHelper::callAdminSetUserAdminRole(uid, true);
    } catch (...) {
        if (alive)
            MessageBar::instance()->show(u"Erreur: "_s + UserMessage::of(std::current_exception(), lcAccount()), QColor(Qt::red));
        co_return;
    }
    // Reached only after the server call succeeded. The role is read from token claims, hence the
    // request to sign in again.
    if (alive)
        MessageBar::instance()->show(u"Admin claim accordé. Veuillez vous déconnecter/reconnecter."_s);
}

AdminEntryState::AdminEntryState(QObject* parent)
    : QObject(parent), m_shown(AdminAccess::isConfiguredAdmin(AdminAccess::signedInEmail()))
{
}

void AdminEntryState::openPanel()
{
    try {
        if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
            nav->push(Pages::url(Page::AdminHome));
    } catch (...) {
        Zone::report(std::current_exception());
    }
}
