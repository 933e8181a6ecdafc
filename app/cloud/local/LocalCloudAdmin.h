#pragma once
#include <QString>

// Operator access to a local cloud folder, outside every access rule: what a deployment's
// administrator does in the cloud console. The application never calls it; the skyvane-cloud
// command and the tests do. Every function throws AppException, with a sentence, on failure.
namespace LocalCloudAdmin {

// The user id of the account with this e-mail address (compared case-folded).
QString uidOf(const QString& folder, const QString& email);

// Sets users/<uid>.roles.admin (creating the document when missing); live listeners of the
// same folder in this process see the change.
void setAdmin(const QString& folder, const QString& uid, bool admin);

// Marks the account's present e-mail address as verified.
void setEmailVerified(const QString& folder, const QString& uid);

// Sets a new password for the account with this address, given a code of a password-reset
// message that the local cloud left in its outbox for it. The code is then used up, with
// every other code of the account.
void resetPassword(const QString& folder, const QString& email, const QString& code, const QString& newPassword);

} // namespace LocalCloudAdmin
