#pragma once
#include <QString>

// Who the configured administrator is (the setting admin_email, one address in lower case).
namespace AdminAccess {

// Whether `email`, in lower case, is the configured administrator address; never for an
// empty setting.
bool isConfiguredAdmin(const QString& email);
// The signed-in user's e-mail address; empty when nobody is signed in or no cloud is there.
QString signedInEmail();
QString signedInUid();

} // namespace AdminAccess
