#include "LocalCloudAdmin.h"

#include "core/AppException.h"
#include "LocalStore.h"

using namespace Qt::StringLiterals;

namespace LocalCloudAdmin {

void setAdmin(const QString& folder, const QString& uid, bool admin)
{
    try {
        LocalStore::open(folder)->setAdminRole(uid, admin);
    } catch (const StoreError& e) {
        throw AppException(u"Cannot set the administrator role: "_s + e.message());
    }
}

void setEmailVerified(const QString& folder, const QString& uid)
{
    try {
        LocalStore::open(folder)->setEmailVerified(uid);
    } catch (const StoreError& e) {
        throw AppException(u"Cannot mark the e-mail address as verified: "_s + e.message());
    }
}

} // namespace LocalCloudAdmin
