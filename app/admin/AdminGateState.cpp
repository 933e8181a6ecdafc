/*
 * Decides once the component is complete whether the panel may be shown, and publishes the answer
 * through settle(), the one place that ends loading. Being signed out or being the configured
 * administrator settles it without a request; otherwise the token decides.
 */
#include "AdminGateState.h"

#include "AdminAccess.h"
#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/Zone.h"
#include "navigation/ScreenGuard.h"
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

AdminGateState::AdminGateState(QObject* parent) : QObject(parent) {}

void AdminGateState::settle(bool admin, std::optional<QString> error)
{
    m_admin = admin;
    m_error = std::move(error);
    m_loading = false;
    emit changed();
}

void AdminGateState::loadClaims()
{
    Zone::spawn(_loadClaims());
}

QCoro::Task<> AdminGateState::_loadClaims()
{
    const auto alive = ScreenGuard::of(this);
    m_email = AdminAccess::signedInEmail();
    if (AdminAccess::signedInUid().isEmpty()) {
        settle(false);
        co_return;
    }
    if (AdminAccess::isConfiguredAdmin(m_email)) {
        settle(true);
        co_return;
    }
    try {
        CloudAuth& auth = CloudApp::auth();
        // The forced refresh comes before the claims are read, so a role granted since the last
        // token counts.
        co_await auth.idToken(true);
        const QJsonObject claims = co_await auth.idTokenClaims();
        const QJsonValue roles = claims.value(u"roles"_s);
        if (!roles.isUndefined() && !roles.isObject())
            throw AppException(u"The claim \"roles\" is not a map"_s);
        // Missing roles give an empty object and so false. The comparison is strict: the string
        // "true" or the number 1 does not pass.
        if (alive)
            settle(roles.toObject().value(u"admin"_s) == QJsonValue(true));
    } catch (...) {
        if (alive)
            settle(false, UserMessage::of(std::current_exception(), lcAccount()));
    }
}
