#include "ChartCatalogue.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {

template <typename Time> QVariantList timesToList(const QList<Time>& times)
{
    QVariantList list;
    for (const Time& t : times)
        list.append(QVariantMap{{u"time"_s, t.time}, {u"imageUrl"_s, t.imageUrl}});
    return list;
}

template <typename Time> QList<Time> timesFromList(const QVariant& value)
{
    QList<Time> times;
    for (const QVariant& entry : value.toList()) {
        const QVariantMap map = entry.toMap();
        times.append({map.value(u"time"_s).toString(), map.value(u"imageUrl"_s).toString()});
    }
    return times;
}

} // namespace

QVariantMap TemsiChartRegion::toVariantMap() const
{
    return {{u"name"_s, name}, {u"times"_s, timesToList(times)}};
}

TemsiChartRegion TemsiChartRegion::fromVariantMap(const QVariantMap& map)
{
    return {map.value(u"name"_s).toString(), timesFromList<TemsiChartTime>(map.value(u"times"_s))};
}

QVariantMap WintemFlightLevel::toVariantMap() const
{
    return {{u"label"_s, label}, {u"times"_s, timesToList(times)}};
}

WintemFlightLevel WintemFlightLevel::fromVariantMap(const QVariantMap& map)
{
    return {map.value(u"label"_s).toString(), timesFromList<WintemChartTime>(map.value(u"times"_s))};
}
