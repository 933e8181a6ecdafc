/*
 * Converts a chart series to nested variant maps and back, keeping its times in order.
 */
#include "ChartCatalogue.h"

#include <QVariantList>

QVariantMap ChartSeries::toVariantMap() const
{
    QVariantList list;
    for (const ChartTime& t : times)
        list.append(QVariantMap{{u"time"_qs, t.time}, {u"imageUrl"_qs, t.imageUrl}});
    return {{u"name"_qs, name}, {u"times"_qs, list}};
}

ChartSeries ChartSeries::fromVariantMap(const QVariantMap& map)
{
    ChartSeries series{map.value(u"name"_qs).toString(), {}};
    // A missing list gives a series without times, and an entry that is not a map still adds a
    // time with both texts empty.
    for (const QVariant& entry : map.value(u"times"_qs).toList()) {
        const QVariantMap time = entry.toMap();
        series.times.append({time.value(u"time"_qs).toString(), time.value(u"imageUrl"_qs).toString()});
    }
    return series;
}
