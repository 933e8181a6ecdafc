#pragma once
#include "platform/Settings.h"

#include <QString>

namespace ChartServer {

// The folder of the chart images on the meteorological chart server, ending with a slash:
// the "chart_server_base" setting (scheme and host) followed by the archive path.
inline QString archiveAddress()
{
    QString base = Settings::value(u"chart_server_base"_qs);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/samba/couches/archives/aeroweb/"_qs;
}

} // namespace ChartServer
