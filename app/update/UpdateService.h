#pragma once
#include <QCoroTask>

// The mandatory-update check run once after the application's first frame.
namespace UpdateService {
QCoro::Task<> checkForMandatoryUpdate();
int checkCount();
} // namespace UpdateService
