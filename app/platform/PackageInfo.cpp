/*
 * Returns the version and build number texts compiled in through macros.
 */
#include "PackageInfo.h"

namespace PackageInfo {

QString version()
{
    return QStringLiteral(SKYVANE_VERSION);
}

QString buildNumber()
{
    return QStringLiteral(SKYVANE_BUILD_NUMBER);
}

} // namespace PackageInfo
