/*
 * Compares addresses with the configured one and reads the signed-in account afresh on each call.
 */
#include "AdminAccess.h"

#include "cloud/CloudApp.h"
#include "platform/Settings.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<CloudUser> signedIn()
{
    // Checked first, so that auth() is not asked before the cloud is ready.
    if (!CloudApp::isReady())
        return std::nullopt;
    return CloudApp::auth().currentUser();
}

} // namespace

namespace AdminAccess {

bool isConfiguredAdmin(const QString& email)
{
    const QString configured = Settings::value(u"admin_email"_s).trimmed();
    // The emptiness test matters for signed-out callers: their address is empty too and would
    // equal an empty setting.
    return !configured.isEmpty() && email.toLower() == configured;
}

QString signedInEmail()
{
    const std::optional<CloudUser> user = signedIn();
    return user ? user->email : QString();
}

QString signedInUid()
{
    const std::optional<CloudUser> user = signedIn();
    return user ? user->uid : QString();
}

} // namespace AdminAccess
