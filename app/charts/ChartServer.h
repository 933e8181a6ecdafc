#pragma once
#include "platform/Settings.h"

#include <QString>

namespace ChartServer {

// The folder of the chart images on the meteorological chart server, ending with a slash:
// the "chart_server_base" setting (scheme and host) followed by the archive path.
inline QString archiveAddress()
{
    QString base = Settings::value(QStringLiteral("chart_server_base"));
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/samba/couches/archives/aeroweb/");
}

} // namespace ChartServer
