#include "TemsiDataService.h"

using namespace Qt::StringLiterals;

namespace {

using Code = ChartDataService::Code;

struct EnRouteRegion {
    const char16_t* name;
    const char16_t* prefix;  // the file name up to the hour
    const char16_t* stamp;   // the number after "?", the same for every time of the region
};

constexpr EnRouteRegion kEnRoute[] = {
    {u"Nord Atlantique", u"PGAE05", u"20250715174031"},
    {u"Europe", u"PGDE14", u"20250715174240"},
    {u"Amérique", u"PGEE07", u"20250715174706"},
    {u"Nord Atlantique / Niveau Moyen", u"PGNE14", u"20250715174850"},
    {u"Europe + Afrique", u"PGRE05", u"20250715175446"},
    {u"Europe + Amérique", u"PGSE05", u"20250715175520"},
    {u"Europe + Afrique + Asie", u"PGZE05", u"20250715175613"},
    {u"Australie", u"PGGE05", u"20250715175701"},
    {u"Antarctique", u"PGJE05", u"20250715175723"},
    {u"Asie", u"PGCE05", u"20250715175745"},
    {u"Indochine", u"PGDE05", u"20250715175849"},
};

// (time, hour in the file name)
constexpr Code kEnRouteHours[] = {{u"00:00", u"00"}, {u"06:00", u"06"}, {u"12:00", u"12"}, {u"18:00", u"18"}};

// (time, file name) of each chart
struct LowLevelSeries {
    const char16_t* name;
    const char16_t* stamp;
    Code charts[4];
};

// The file names of the low-level series are fixed per time and follow no rule.
constexpr LowLevelSeries kLowLevel[] = {
    {u"Maroc TEMSI", u"20250715175925",
     {{u"00:00", u"QGMC0024GM.jpg"}, {u"06:00", u"QGMC0030GM.jpg"},
      {u"12:00", u"QGAM15GMMC.jpg"}, {u"18:00", u"QGMC0018GM.jpg"}}},
    {u"Basses Couches TEMSI", u"20250715180004",
     {{u"03:00", u"QGAJ60GMMC.jpg"}, {u"09:00", u"QGAL60GMMC.jpg"},
      {u"15:00", u"QGAN60GMMC.jpg"}, {u"21:00", u"QGAH60GMMC.jpg"}}},
};

} // namespace

QList<TemsiChartRegion> TemsiDataService::getEnRouteCharts() const
{
    const QString folder = archived(u"otemsi/");
    QList<TemsiChartRegion> regions;
    for (const EnRouteRegion& row : kEnRoute)
        regions.append(series(row.name, kEnRouteHours, [&](const QString& hour) {
            return folder + text(row.prefix) + hour + u"GM.jpg?"_s + text(row.stamp);
        }));
    return regions;
}

QList<TemsiChartRegion> TemsiDataService::getBassesCouchesCharts() const
{
    const QString folder = archived(u"mtemsi/");
    QList<TemsiChartRegion> regions;
    for (const LowLevelSeries& row : kLowLevel)
        regions.append(series(row.name, row.charts, [&](const QString& file) {
            return folder + file + u'?' + text(row.stamp);
        }));
    return regions;
}
