/*
 * Turns a chart series into nested variant maps for QML and back, under the same key names both
 * ways.
 */
#include "ChartCatalogue.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

QVariantMap ChartSeries::toVariantMap() const
{
    QVariantList list;
    for (const ChartTime& t : times)
        list.append(QVariantMap{{u"time"_s, t.time}, {u"imageUrl"_s, t.imageUrl}});
    return {{u"name"_s, name}, {u"times"_s, list}};
}

ChartSeries ChartSeries::fromVariantMap(const QVariantMap& map)
{
    ChartSeries series{map.value(u"name"_s).toString(), {}};
    for (const QVariant& entry : map.value(u"times"_s).toList()) {
        // An entry that is not a map reads as an empty one and still adds a time, with both
        // strings empty.
        const QVariantMap time = entry.toMap();
        series.times.append({time.value(u"time"_s).toString(), time.value(u"imageUrl"_s).toString()});
    }
    return series;
}
