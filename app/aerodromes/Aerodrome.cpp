/*
 * Turns a compact built-in table of aerodromes into objects with titled lists of chart addresses,
 * and converts those objects to and from JSON. On the first call aerodromes() expands each row
 * with fromRow() and keeps the result for the rest of the run. The chart addresses are stored
 * unencoded; AerodromeCharts derives from them the text to show and the percent-encoded form.
 */
#include "Aerodrome.h"

#include "library/DocumentCatalogues.h"

#include <QJsonArray>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The category titles; the table below names them by number, from 1.
const char16_t* const kTitles[] = {
    u"Carte d’atterrissage à vue – OACI",
    u"Carte d’approche à vue",
    u"Carte d’aérodrome",
    u"Carte de stationnement et d’accostage d’aéronef",
    u"Carte des mouvements à la surface",
    u"Carte d’approche à vue – OACI",
    u"Carte régionale (CTR & TMA)",
    u"Cartes de départ normalisées aux instruments (SID) – OACI",
    u"Cartes d’arrivée normalisées aux instruments (STAR) – OACI",
    u"Cartes d’approche aux instruments – OACI",
    u"ATC surveillance minimum altitude chart - OACI",
    u"Carte d’aérodrome / Hélistation – OACI",
    u"Carte de stationnement et d’accostage d’aéronef – OACI",
    u"Carte des mouvements à la surface de l’aérodrome – OACI",
    u"Carte d’obstacles d’aérodrome – OACI – Type A",
    u"Carte topographique pour approche de précision – OACI",
    u"Voies de circulation des services de la circulation aérienne",
};

// Holds only pointers to string literals, so the table needs no allocation until it is expanded.
struct Row {
    const char16_t* icao;
    const char16_t* name;
    // "<title number>:<file>,<file>|<title number>:<file>...", file names without ".pdf".
    const char16_t* charts;
};

// Title numbers are positions in kTitles, so a new title belongs at its end; inserting one earlier
// would rename the charts of existing rows. File names follow no single pattern (AD2GMFB-43, AD2
// GMMB-15, AD2GMMN31.1-1) and must be entered exactly. They may not contain a comma or a vertical
// bar, which separate entries.
const Row kRows[] = {
    {u"GMAD", u"AGADIR Al Massira",
     u"1:AD2GMAD11|2:AD2GMAD13|3:AD2GMAD15|4:AD2GMAD17|5:AD2GMAD18|6:AD2GMAD43|7:AD2GMAD29|8:AD2GMAD31_1_1,AD2GMAD31_1_2|9:AD2GMAD33_1_1,AD2GMAD33_1_2|10:AD2GMAD35_2,AD2GMAD39_1_1,AD2GMAD39_1_2,AD2GMAD39_1_3,AD2GMAD39_2_1,AD2GMAD39_2_2|11:AD2GMAD49"},
    {u"GMAG", u"GUELMIME",
     u"12:AD2GMAG15|13:AD2GMAG17|14:AD2GMAG19|15:AD2GMAG21|16:AD2GMAG25|6:AD2GMAG43|10:AD2GMAG39_1,AD2GMAG39_2,AD2GMAG39_3"},
    {u"GMAT", u"TAN-TAN Plage Blanche",
     u"12:AD2GMAT15|13:AD2GMAT17|14:AD2GMAT19|15:AD2GMAT21|16:AD2GMAT25|6:AD2GMAT43|10:AD2GMAT39-1,AD2GMAT39-2"},
    {u"GMAZ", u"ZAGORA",
     u"12:AD2GMAZ15|13:AD2GMAZ17|14:AD2GMAZ19|15:AD2GMAZ21|6:AD2GMAZ43"},
    {u"GMFB", u"BOUARFA",
     u"12:AD2GMFB15|13:AD2GMFB17|14:AD2GMFB19|15:AD2GMFB21|6:AD2GMFB-43|10:AD2GMFB39-1,AD2GMFB39-2,AD2GMFB39-3"},
    {u"GMFF", u"FES/Saïss",
     u"12:AD2GMFF15|13:AD2GMFF17|14:AD2GMFF19|15:AD2GMFF20,AD2GMFF21|16:AD2GMFF23,AD2GMFF25|7:AD2GMFF29|8:AD2GMFF31-1,AD2GMFF31-2|9:AD2GMFF33-1,AD2GMFF33-2|10:AD2GMFF35-2,AD2GMFF37-2|6:AD2GMFF43"},
    {u"GMFI", u"IFRANE",
     u"12:AD2GMFI15|13:AD2GMFI17|14:AD2GMFI19|15:AD2GMFI21|16:AD2GMFI25|6:AD2GMFI43|8:AD2GMFI32-1,AD2GMFI32-2|9:AD2GMFI34-1|10:AD2GMFI41-1,AD2GMFI41-2"},
    {u"GMFK", u"ERRACHIDIA/Moulay Ali Cherif",
     u"1:AD2GMFK11|2:AD2GMFK13|14:AD2GMFK19|15:AD2GMFK21|16:AD2GMFK25|6:AD2GMFK43|10:AD2GMFK39-1,AD2GMFK39-2,AD2GMFK39-3,AD2GMFK39-4"},
    {u"GMFO", u"OUJDA/Angads",
     u"12:AD2GMFO15|13:AD2GMFO17|14:AD2GMFO19|15:AD2GMFO21,AD2GMFO23|16:AD2GMFO25,AD2GMFO27|7:AD2GMFO29|8:AD2GMFO31-1,AD2GMFO31-3,AD2GMFO32-4|9:AD2GMFO33-1-1,AD2GMFO33-1-2,AD2GMFO33-3,AD2GMFO34-4-1,AD2GMFO34-4-2|10:AD2GMFO37-2,AD2GMFO39-1-1,AD2GMFO39-1-2,AD2GMFO39-2-1,AD2GMFO39-2-2,AD2GMFO41-4|6:AD2GMFO43"},
    {u"GMMB", u"BENSLIMANE",
     u"12:AD2 GMMB-15|13:AD2 GMMB-17|14:AD2 GMMB-19|15:AD2 GMMB-21|16:AD2 GMMB-27|6:AD2 GMMB-43|10:AD2 GMMB-41-1,AD2 GMMB-41-2"},
    {u"GMMD", u"BÉNI MELLAL",
     u"12:AD2GMMD15|13:AD2GMMD17|14:AD2GMMD19|15:AD2GMMD21|6:AD2GMMD43|10:AD2GMMD-41-1,AD2GMMD-41-2,AD2GMMD39-1-1,AD2GMMD39-1-2"},
    {u"GMME", u"RABAT/SALÉ",
     u"12:AD2GMME15|13:AD2GMME17|14:AD2GMME19|15:AD2GMME21|16:AD2GMME25|7:AD2GMME29|8:AD2GMME31-1,AD2GMME31-2,AD2GMME31-3,AD2GMME31-4|9:AD2GMME33-2,AD2GMME35-1|10:AD2GMME39-1-1,AD2GMME39-2-1,AD2GMME39-3,AD2GMME39-4|6:AD2GMME43"},
    {u"GMMH", u"DAKHLA",
     u"12:AD2GMMH15|13:AD2GMMH17|14:AD2GMMH19|15:AD2GMMH21|16:AD2GMMH25|7:AD2GMMH29|10:AD2GMMH39_1,AD2GMMH39_2,AD2GMMH41-1,AD2GMMH41-2|6:AD2GMMH43"},
    {u"GMMI", u"ESSAOUIRA/Mogador",
     u"12:AD2GMMI15|13:AD2GMMI17|14:AD2GMMI19|15:AD2GMMI21|16:AD2GMMI25|6:AD2GMMI43|8:AD2GMMI31-1,AD2GMMI31-2|9:AD2GMMI33-1,AD2GMMI33-2|10:AD2GMMI39-1,AD2GMMI39-2,AD2GMMI39-3"},
    {u"GMML", u"LAAYOUNE/Hassan 1er",
     u"12:AD2GMML15|13:AD2GMML17|14:AD2GMML19|15:AD2GMML21|16:AD2GMML23|6:AD2GMML43|7:AD2GMML29|10:AD2GMML39-1,AD2GMML39-2,AD2GMML41-1"},
    {u"GMMN", u"CASABLANCA/Mohammed V",
     u"12:AD2GMMN15|13:AD2GMMN17|14:AD2GMMN19|15:AD2GMMN21,AD2GMMN23|16:AD2GMMN25,AD2GMMN27|7:AD2GMMN29|8:AD2GMMN31.1-1,AD2GMMN31.2-1|9:AD2GMMN33.1-1,AD2GMMN33.2-1|10:AD2GMMN33.1-2,AD2GMMN33.2-2,AD2GMMN35.1-1,AD2GMMN35.1-2,AD2GMMN35.1-3,AD2GMMN35.1-4,AD2GMMN35.2-1,AD2GMMN35.2-2,AD2GMMN39.1-1,AD2GMMN39.2-2,AD2GMMN39.2-3,AD2GMMN39.2-4,AD2GMMN39.2-5,AD2GMMN39.2-6,AD2GMMN39-3,AD2GMMN39-4,AD2GMMN39-5|6:AD2GMMN43|17:AD2GMMN49"},
    {u"GMMT", u"CASABLANCA/TIT MELLIL",
     u"12:AD2GMMT15|13:AD2GMMT17|14:AD2GMMT19|15:AD2GMMT21|6:AD2GMMT43"},
    {u"GMMW", u"NADOR/El Aroui",
     u"12:AD2GMMW15|13:AD2GMMW17|14:AD2GMMW19|15:AD2GMMW21|16:AD2GMMW23|6:AD2GMMW43|7:AD2GMMW29|8:AD2GMMW31-1,AD2GMMW31-2|9:AD2GMMW33-1,AD2GMMW33-2|10:AD2GMMW39.1,AD2GMMW39.2,AD2GMMW39-3,AD2GMMW41_1,AD2GMMW41_2"},
    {u"GMMX", u"MARRAKECH/Ménara",
     u"12:AD2GMMX15|13:AD2GMMX17|14:AD2GMMX19|15:AD2GMMX21|16:AD2GMMX25|6:AD2GMMX43|7:AD2GMMX29|8:AD2GMMX31-1,AD2GMMX31-2|9:AD2GMMX33-1,AD2GMMX33-2,AD2GMMX34-1,AD2GMMX34-2|10:AD2GMMX39-1-1,AD2GMMX39-1-2,AD2GMMX39-2,AD2GMMX39-3,AD2GMMX41-1,AD2GMMX41-2|17:AD2GMMX49"},
    {u"GMMZ", u"OUARZAZATE",
     u"12:AD2GMMZ15|13:AD2GMMZ17|14:AD2GMMZ19|15:AD2GMMZ21|16:AD2GMMZ25|6:AD2GMMZ43|7:AD2GMMZ29|9:AD2GMMZ33,AD2GMMZ34_1,AD2GMMZ35_1|10:AD2GMMZ37-3,AD2GMMZ39_1,AD2GMMZ41_1"},
    {u"GMTA", u"AL HOCEIMA/Chérif El Idrissi",
     u"12:AD2GMTA-15|13:AD2GMTA-17|14:AD2GMTA-19|15:AD2GMTA-21|16:AD2GMTA-25|6:AD2GMTA-43|10:AD2GMTA39-1,AD2GMTA39-2,AD2GMTA39-3,AD2GMTA39-4,AD2GMTA39-5"},
    {u"GMTN", u"TETOUAN/Saniat R’mel",
     u"12:AD2GMTN15|13:AD2GMTN17|14:AD2GMTN19|15:AD2GMTN21|6:AD2GMTN43|10:AD2GMTN35-1,AD2GMTN37-2,AD2GMTN37-3,AD2GMTN37-4,AD2GMTN39_5,AD2GMTN39_6"},
    {u"GMTT", u"TANGER/Ibn Batouta",
     u"12:AD2GMTT15|13:AD2GMTT17|14:AD2GMTT19|15:AD2GMTT21|16:AD2GMTT25|6:AD2GMTT43|7:AD2GMTT29|8:AD2GMTT31-1,AD2GMTT31-2|9:AD2GMTT33-1,AD2GMTT35-1-1,AD2GMTT35-1-2,AD2GMTT35-2|10:AD2GMTT39-1,AD2GMTT39-2"},
};

// Splits first at the bars, then at the colon, then at the commas. For GMFF,
// "15:AD2GMFF20,AD2GMFF21" gives title 15, read from kTitles[14], and two addresses: the folder
// followed by AD2GMFF20.pdf and by AD2GMFF21.pdf. Categories keep the order of the row, not of
// their numbers; GMFF has 6 last.
Aerodrome fromRow(const Row& row, const QString& folder)
{
    Aerodrome aerodrome{QString::fromUtf16(row.icao), QString::fromUtf16(row.name), {}};
    const QStringList categories = QString::fromUtf16(row.charts).split(u'|');
    for (const QString& category : categories) {
        const int title = category.section(u':', 0, 0).toInt();
        // toInt() gives 0 for text that is no number, which this catches as well. Q_ASSERT is
        // compiled out under QT_NO_DEBUG, so the table itself must keep to 1 to 17.
        Q_ASSERT(title >= 1 && title <= int(std::size(kTitles)));
        AerodromeChart chart{QString::fromUtf16(kTitles[title - 1]), {}};
        // The folder must end in a slash, as nothing is put between it and the file name.
        for (const QString& file : category.section(u':', 1).split(u','))
            chart.urls.append(folder + file + u".pdf"_s);
        aerodrome.charts.append(chart);
    }
    return aerodrome;
}

} // namespace

// The keys must stay the same as in fromJson(), or written charts would come back empty.
QJsonObject AerodromeChart::toJson() const
{
    return {{u"title"_s, title}, {u"urls"_s, QJsonArray::fromStringList(urls)}};
}

// Does not report bad input: a missing or non-string title becomes empty, and list entries that
// are not strings are left out while the others keep their order.
AerodromeChart AerodromeChart::fromJson(const QJsonObject& json)
{
    AerodromeChart chart{json.value(u"title"_s).toString(), {}};
    for (const QJsonValue& url : json.value(u"urls"_s).toArray())
        if (url.isString())
            chart.urls.append(url.toString());
    return chart;
}

QJsonObject Aerodrome::toJson() const
{
    QJsonArray list;
    for (const AerodromeChart& chart : charts)
        list.append(chart.toJson());
    return {{u"icao"_s, icao}, {u"name"_s, name}, {u"charts"_s, list}};
}

// Equally lenient: absent fields become empty and chart entries that are not objects are skipped,
// so a caller that needs an icao has to check for it.
Aerodrome Aerodrome::fromJson(const QJsonObject& json)
{
    Aerodrome aerodrome{json.value(u"icao"_s).toString(), json.value(u"name"_s).toString(), {}};
    for (const QJsonValue& chart : json.value(u"charts"_s).toArray())
        if (chart.isObject())
            aerodrome.charts.append(AerodromeChart::fromJson(chart.toObject()));
    return aerodrome;
}

// Finds the text anywhere in the name or the code, without regard to case. "gmm" finds GMMB by its
// code and "béni" finds BÉNI MELLAL, but "beni" does not, as accents count. An empty search
// matches every aerodrome; spaces are not trimmed.
bool Aerodrome::matches(const QString& search) const
{
    const QString text = search.toLower();
    return name.toLower().contains(text) || icao.toLower().contains(text);
}

const QList<Aerodrome>& aerodromes()
{
    // Built once, on the first call, and initialised by one thread only even if several arrive
    // together. The returned reference stays valid until the program's static objects are
    // destroyed. The base address is read at that moment, so a later change to it would not reach
    // this list.
    static const QList<Aerodrome> table = [] {
        const QString folder = DocumentCatalogues::repositoryBase() + u"documents/aerodromes/"_s;
        QList<Aerodrome> rows;
        for (const Row& row : kRows)
            rows.append(fromRow(row, folder));
        return rows;
    }();
    return table;
}

namespace AerodromeCharts {

QString label(const QString& url)
{
    // Section -1 is the part after the last slash: an address ending in /AD2GMAD11.pdf passes on
    // "AD2GMAD11.pdf". Text without a slash is passed whole.
    return DocumentCatalogues::formatTitle(url.section(u'/', -1));
}

QString encodedAddress(const QString& url)
{
    // The listed characters keep their meaning in an address and stay as they are, while a space
    // becomes %20, as in AD2 GMMB-15.pdf. The percent sign is not listed, so an address must be
    // encoded only once: a second pass would turn %20 into %2520. The result is plain ASCII, so
    // fromLatin1() loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(url, ";,/?:@&=+$!*'()#"));
}

} // namespace AerodromeCharts
