#include "ChartCatalogue.h"

#include <QVariantList>

namespace {

template <typename Time> QVariantList timesToList(const QList<Time>& times)
{
    QVariantList list;
    for (const Time& t : times)
        list.append(QVariantMap{{u"time"_qs, t.time}, {u"imageUrl"_qs, t.imageUrl}});
    return list;
}

template <typename Time> QList<Time> timesFromList(const QVariant& value)
{
    QList<Time> times;
    for (const QVariant& entry : value.toList()) {
        const QVariantMap map = entry.toMap();
        times.append({map.value(u"time"_qs).toString(), map.value(u"imageUrl"_qs).toString()});
    }
    return times;
}

} // namespace

QVariantMap TemsiChartRegion::toVariantMap() const
{
    return {{u"name"_qs, name}, {u"times"_qs, timesToList(times)}};
}

TemsiChartRegion TemsiChartRegion::fromVariantMap(const QVariantMap& map)
{
    return {map.value(u"name"_qs).toString(), timesFromList<TemsiChartTime>(map.value(u"times"_qs))};
}

QVariantMap WintemFlightLevel::toVariantMap() const
{
    return {{u"label"_qs, label}, {u"times"_qs, timesToList(times)}};
}

WintemFlightLevel WintemFlightLevel::fromVariantMap(const QVariantMap& map)
{
    return {map.value(u"label"_qs).toString(), timesFromList<WintemChartTime>(map.value(u"times"_qs))};
}
