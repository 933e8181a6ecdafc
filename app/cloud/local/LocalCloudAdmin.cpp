#include "LocalCloudAdmin.h"

#include "LocalStore.h"
#include "services/AppException.h"

namespace LocalCloudAdmin {

void setAdmin(const QString& folder, const QString& uid, bool admin)
{
    try {
        LocalStore::open(folder)->setAdminRole(uid, admin);
    } catch (const StoreError& e) {
        throw AppException(u"Cannot set the administrator role: "_qs + e.message());
    }
}

} // namespace LocalCloudAdmin
