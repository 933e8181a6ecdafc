#pragma once
#include "ChartCatalogue.h"
#include "ChartDataService.h"

#include <QList>

// The built-in catalogue of TEMSI charts: eleven en-route regions and the two low-level
// series over Morocco. Stateless; every call builds new records and none can fail.
class TemsiDataService : public ChartDataService {
public:
    // "Nord Atlantique" ... "Indochine", each at 00:00, 06:00, 12:00 and 18:00.
    QList<TemsiChartRegion> getEnRouteCharts() const;
    // "Maroc TEMSI", then "Basses Couches TEMSI", each at its four fixed times.
    QList<TemsiChartRegion> getBassesCouchesCharts() const;
};
