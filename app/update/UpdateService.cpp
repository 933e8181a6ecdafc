#include "UpdateService.h"

namespace {
int s_checks = 0;
}

namespace UpdateService {

QCoro::Task<> checkForMandatoryUpdate()
{
    // The manifest check itself comes with the installer download.
    ++s_checks;
    co_return;
}

int checkCount()
{
    return s_checks;
}

} // namespace UpdateService
