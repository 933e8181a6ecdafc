/*
 * Builds chart series from static tables: each row's label becomes text, and its code goes through
 * the caller's address function, which is used only during the call.
 */
#include "ChartDataService.h"

#include "ChartServer.h"

QString ChartDataService::archived(const char16_t* path)
{
    return ChartServer::archiveAddress() + text(path);
}

ChartSeries ChartDataService::series(const char16_t* name, std::span<const Code> times,
                                     const std::function<QString(const QString& code)>& address)
{
    ChartSeries series{text(name), {}};
    for (const Code& time : times)
        series.times.append({text(time.label), address(text(time.code))});
    return series;
}
