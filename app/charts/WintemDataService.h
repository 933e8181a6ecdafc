#pragma once
#include "ChartCatalogue.h"
#include "ChartDataService.h"

#include <QList>

// The built-in catalogue of WINTEM charts: the national area "Maroc" and ten en-route areas,
// each (area, level, time) with the address of its image. Stateless; every call builds new
// records and none can fail.
class WintemDataService : public ChartDataService {
public:
    // One area, "Maroc": 11 levels ("FL 020" first) of 8 times ("00:00" first).
    QList<WintemArea> getMarocCharts() const;
    // "Nord Atlantique" ... "Asie": 12 levels of 4 times each.
    QList<WintemArea> getEnRouteCharts() const;
};
