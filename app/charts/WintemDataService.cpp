#include "WintemDataService.h"

#include "ChartServer.h"

using namespace Qt::StringLiterals;

namespace {

// (label, code) of a level; (label, letter) of a time or an area.
struct Coded {
    const char16_t* label;
    const char16_t* code;
};

constexpr Coded kMarocLevels[] = {
    {u"FL 020", u"9500"}, {u"FL 050", u"8500"}, {u"FL 100", u"7000"}, {u"FL 150", u"6000"},
    {u"FL 180", u"5000"}, {u"FL 240", u"4000"}, {u"FL 300", u"3000"}, {u"FL 340", u"2500"},
    {u"FL 390", u"2000"}, {u"FL 450", u"1500"}, {u"FL 530", u"1000"},
};

// In time order; the letters are not.
constexpr Coded kMarocTimes[] = {
    {u"00:00", u"A"}, {u"03:00", u"E"}, {u"06:00", u"D"}, {u"09:00", u"F"},
    {u"12:00", u"C"}, {u"15:00", u"G"}, {u"18:00", u"B"}, {u"21:00", u"H"},
};

constexpr Coded kEnRouteAreas[] = {
    {u"Nord Atlantique", u"A"},
    {u"Europe", u"B"},
    {u"Asie Europe Nord Afrique", u"C"},
    {u"Europe Sud Amerique", u"D"},
    {u"Afrique Sud Amerique Europe", u"E"},
    {u"Indochine", u"G"},
    {u"Atlantique Amerique Nord Sud", u"N"},
    {u"Europe Afrique", u"R"},
    {u"Pacific", u"Y"},
    {u"Asie", u"Z"},
};

constexpr Coded kEnRouteLevels[] = {
    {u"FL 050", u"8512"}, {u"FL 100", u"7012"}, {u"FL 140", u"6012"}, {u"FL 180", u"5012"},
    {u"FL 240", u"4012"}, {u"FL 270", u"3512"}, {u"FL 300", u"3012"}, {u"FL 340", u"2512"},
    {u"FL 360", u"2212"}, {u"FL 390", u"2012"}, {u"FL 450", u"1512"}, {u"FL 530", u"1012"},
};

constexpr Coded kEnRouteTimes[] = {
    {u"00:00", u"C"}, {u"06:00", u"D"}, {u"12:00", u"E"}, {u"18:00", u"F"},
};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

QList<WintemArea> WintemDataService::getMarocCharts() const
{
    const QString prefix = ChartServer::archiveAddress() + u"mwintem/QWM"_s;
    WintemArea maroc{u"Maroc"_s, {}};
    for (const Coded& level : kMarocLevels) {
        WintemFlightLevel entry{text(level.label), {}};
        for (const Coded& time : kMarocTimes)
            entry.times.append({text(time.label), prefix + text(time.code) + text(level.code) + u"GM.jpg"_s});
        maroc.levels.append(entry);
    }
    return {maroc};
}

QList<WintemArea> WintemDataService::getEnRouteCharts() const
{
    const QString prefix = ChartServer::archiveAddress() + u"owintem/PW"_s;
    QList<WintemArea> areas;
    for (const Coded& area : kEnRouteAreas) {
        WintemArea entry{text(area.label), {}};
        for (const Coded& level : kEnRouteLevels) {
            WintemFlightLevel row{text(level.label), {}};
            for (const Coded& time : kEnRouteTimes)
                row.times.append({text(time.label),
                                  prefix + text(area.code) + text(time.code) + text(level.code) + u"GM.jpg"_s});
            entry.levels.append(row);
        }
        areas.append(entry);
    }
    return areas;
}
