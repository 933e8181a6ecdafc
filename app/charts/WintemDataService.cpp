/*
 * Builds the WINTEM catalogue by combining fixed tables of areas, levels and times into image
 * addresses. series() turns one level and a time table into a record, calling back with each
 * time's letter to get the address. The order of the table rows becomes the order of the pickers
 * and time lines.
 */
#include "WintemDataService.h"

using namespace Qt::StringLiterals;

namespace {

using Code = ChartDataService::Code;

// (label, code) of a level; (label, letter) of a time or an area.
constexpr Code kMarocLevels[] = {
    {u"FL 020", u"9500"}, {u"FL 050", u"8500"}, {u"FL 100", u"7000"}, {u"FL 150", u"6000"},
    {u"FL 180", u"5000"}, {u"FL 240", u"4000"}, {u"FL 300", u"3000"}, {u"FL 340", u"2500"},
    {u"FL 390", u"2000"}, {u"FL 450", u"1500"}, {u"FL 530", u"1000"},
};

// In time order; the letters are not.
constexpr Code kMarocTimes[] = {
    {u"00:00", u"A"}, {u"03:00", u"E"}, {u"06:00", u"D"}, {u"09:00", u"F"},
    {u"12:00", u"C"}, {u"15:00", u"G"}, {u"18:00", u"B"}, {u"21:00", u"H"},
};

// The letters are part of the file names and skip some of the alphabet, so they cannot be worked
// out from a row's position.
constexpr Code kEnRouteAreas[] = {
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

constexpr Code kEnRouteLevels[] = {
    {u"FL 050", u"8512"}, {u"FL 100", u"7012"}, {u"FL 140", u"6012"}, {u"FL 180", u"5012"},
    {u"FL 240", u"4012"}, {u"FL 270", u"3512"}, {u"FL 300", u"3012"}, {u"FL 340", u"2512"},
    {u"FL 360", u"2212"}, {u"FL 390", u"2012"}, {u"FL 450", u"1512"}, {u"FL 530", u"1012"},
};

// These letters differ from the Morocco ones: "C" is 00:00 here but 12:00 there, so the two time
// tables cannot be exchanged.
constexpr Code kEnRouteTimes[] = {
    {u"00:00", u"C"}, {u"06:00", u"D"}, {u"12:00", u"E"}, {u"18:00", u"F"},
};

} // namespace

QList<WintemArea> WintemDataService::getMarocCharts() const
{
    const QString prefix = archived(u"mwintem/QWM");
    WintemArea maroc{u"Maroc"_s, {}};
    for (const Code& level : kMarocLevels)
        maroc.levels.append(series(level.label, kMarocTimes, [&](const QString& time) {
            // "FL 020" at 03:00 gives a name ending in "QWME9500GM.jpg".
            return prefix + time + text(level.code) + u"GM.jpg"_s;
        }));
    return {maroc};
}

QList<WintemArea> WintemDataService::getEnRouteCharts() const
{
    const QString prefix = archived(u"owintem/PW");
    QList<WintemArea> areas;
    for (const Code& area : kEnRouteAreas) {
        WintemArea entry{text(area.label), {}};
        for (const Code& level : kEnRouteLevels)
            entry.levels.append(series(level.label, kEnRouteTimes, [&](const QString& time) {
                // The area letter comes before the time letter: "Europe", "FL 100" at 06:00 ends
                // in "PWBD7012GM.jpg".
                return prefix + text(area.code) + time + text(level.code) + u"GM.jpg"_s;
            }));
        areas.append(entry);
    }
    return areas;
}
