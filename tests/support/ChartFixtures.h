#pragma once
#include "charts/TemsiDataService.h"
#include "charts/WintemDataService.h"
#include "ImageBytes.h"

// The address of one chart of a built-in catalogue ("temsi-en-route", "temsi-basses-couches",
// "wintem-maroc", "wintem-en-route"; TEMSI charts have no level), or an empty text when the
// catalogue lacks it.
inline QString chartAddress(const QString& catalogue, const QString& area, const QString& level, const QString& time)
{
    if (catalogue.startsWith(u"temsi")) {
        const TemsiDataService service;
        const auto regions = catalogue == u"temsi-en-route" ? service.getEnRouteCharts() : service.getBassesCouchesCharts();
        for (const TemsiChartRegion& region : regions)
            if (region.name == area)
                for (const TemsiChartTime& t : region.times)
                    if (t.time == time)
                        return t.imageUrl;
        return {};
    }
    const WintemDataService service;
    const auto areas = catalogue == u"wintem-maroc" ? service.getMarocCharts() : service.getEnRouteCharts();
    for (const WintemArea& a : areas)
        if (a.name == area)
            for (const WintemFlightLevel& l : a.levels)
                if (l.name == level)
                    for (const WintemChartTime& t : l.times)
                        if (t.time == time)
                            return t.imageUrl;
    return {};
}
