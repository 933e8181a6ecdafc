#pragma once
#include <QString>

// Operator access to a local cloud folder, outside every access rule: what a deployment's
// administrator does in the cloud console. The application never calls it; tests use it to
// set up administrators.
namespace LocalCloudAdmin {

// Sets users/<uid>.roles.admin (creating the document when missing); live listeners of the
// same folder in this process see the change. Throws AppException on failure.
void setAdmin(const QString& folder, const QString& uid, bool admin);

// Marks the account's present e-mail address as verified. Throws AppException on failure.
void setEmailVerified(const QString& folder, const QString& uid);

} // namespace LocalCloudAdmin
