#pragma once
#include <QString>

// What the build says of the running program: its version text ("7.0.0") and its build
// number text ("14").
namespace PackageInfo {
QString version();
QString buildNumber();
} // namespace PackageInfo
