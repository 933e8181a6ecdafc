/*
 * Keeps the list of station cards and turns the stored reports into the texts and the colour that
 * a view reads by role. Answers enter through setMetar and setTaf, which find the card by its
 * station, update the slot through apply and announce the row; data() then works out wind, QNH,
 * temperature and badge afresh from the stored METAR. Lookups take the first match, so the list
 * relies on holding each station once. Rows are added, moved and removed between the model's begin
 * and end calls, which attached views need to stay in step.
 */
#include "MetarStationCards.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The two fields of a slot tell four states apart: neither is set while waiting, a report alone is
// fresh, a failure alone means that no report has come yet, and both together mean an older report
// after a failed refresh. A failure left empty would read as still waiting or as fresh, hence the
// fixed text when the answer gives no reason.
template <typename Report> void apply(MetarStationCards::Slot<Report>& slot, const AvwxAnswer<Report>& answer)
{
    if (answer.report) {
        slot.report = answer.report;
        slot.failure.clear();
    } else {
        // A failed refresh keeps the report already shown.
        slot.failure = answer.failure.isEmpty() ? u"no answer"_s : answer.failure;
    }
}

// The report's text, or the waiting text, or why it failed.
template <typename Report>
QString reportText(const MetarStationCards::Slot<Report>& slot, const QString& kind, const QString& waiting)
{
    // A report wins even when the latest refresh failed; noteOf tells of that failure. Without a
    // report, the failure "HTTP 401" reads "METAR indisponible (HTTP 401)".
    if (slot.report)
        return slot.report->raw;
    if (!slot.failure.isEmpty())
        return kind + u" indisponible ("_s + slot.failure + u')';
    return waiting;
}

template <typename Report> QString noteOf(const MetarStationCards::Slot<Report>& slot)
{
    return slot.report && !slot.failure.isEmpty() ? u"Non actualisé ("_s + slot.failure + u')' : QString();
}

} // namespace

int MetarStationCards::rowCount(const QModelIndex& parent) const
{
    // Cards have no children, so a valid parent has no rows. Called without a parent, this also
    // serves the count property.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QHash<int, QByteArray> MetarStationCards::roleNames() const
{
    // QML delegates reach the roles by these names, so a new role needs an entry here as well as a
    // case in data().
    return {{StationRole, "station"},
            {WindRole, "wind"},
            {MetarRole, "metar"},
            {MetarShownRole, "metarShown"},
            {MetarNoteRole, "metarNote"},
            {QnhRole, "qnh"},
            {TemperatureRole, "temperature"},
            {TafRole, "taf"},
            {TafShownRole, "tafShown"},
            {TafNoteRole, "tafNote"},
            {FlightRulesRole, "flightRules"},
            {BadgeColorRole, "badgeColor"}};
}

QVariant MetarStationCards::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card& card = m_cards.at(index.row());
    const std::optional<AvwxMetar>& metar = card.metar.report;
    switch (role) {
    case StationRole:
        return card.station;
    case WindRole:
        return metar ? windText(*metar) : QString();
    case MetarRole:
        return reportText(card.metar, u"METAR"_s, u"Chargement METAR..."_s);
    case MetarShownRole:
        return metar.has_value();
    case MetarNoteRole:
        return noteOf(card.metar);
    case QnhRole:
        return metar ? qnhText(*metar) : QString();
    case TemperatureRole:
        return metar ? temperatureText(*metar) : QString();
    case TafRole:
        return reportText(card.taf, u"TAF"_s, u"TAF indisponible."_s);
    case TafShownRole:
        return card.taf.report.has_value();
    case TafNoteRole:
        return noteOf(card.taf);
    case FlightRulesRole:
        return metar ? metar->flightRules : QString();
    case BadgeColorRole:
        // Without a METAR the badge gets the same grey as an unknown category.
        return _flightRulesColor(metar ? metar->flightRules : QString());
    default:
        return {};
    }
}

QStringList MetarStationCards::stations() const
{
    QStringList out;
    for (const Card& card : m_cards)
        out.append(card.station);
    return out;
}

int MetarStationCards::indexOf(const QString& station) const
{
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards.at(i).station == station)
            return i;
    return -1;
}

void MetarStationCards::setStations(QStringList stations)
{
    // A station may have only one card; the first of several equal entries keeps its place.
    stations.removeDuplicates();
    // Row by row, so that a view keeps its place: cards no longer listed go, listed ones move
    // to their place, new ones come in.
    const qsizetype before = m_cards.size();
    // Backwards, so that a removal does not shift the rows still to be checked.
    for (qsizetype row = m_cards.size() - 1; row >= 0; --row) {
        if (!stations.contains(m_cards.at(row).station)) {
            beginRemoveRows({}, int(row), int(row));
            m_cards.removeAt(row);
            endRemoveRows();
        }
    }
    for (int row = 0; row < stations.size(); ++row) {
        const QString& station = stations.at(row);
        if (row < m_cards.size() && m_cards.at(row).station == station)
            continue;
        // The rows before `row` already match the list, so a card found here lies further down and
        // moves up; beginMoveRows would refuse a move onto the same row. With cards A, B, C and
        // the list C, A, D: B is removed, C moves from row 1 to row 0, A then fits at row 1, and D
        // is inserted at row 2.
        const int at = indexOf(station);
        if (at >= 0) {
            beginMoveRows({}, at, at, {}, row);
            m_cards.move(at, row);
            endMoveRows();
        } else {
            beginInsertRows({}, row, row);
            m_cards.insert(row, Card{station, {}, {}});
            endInsertRows();
        }
    }
    // Only the totals are compared: in the example above there are 3 cards before and after, so no
    // signal is sent.
    if (m_cards.size() != before)
        emit countChanged();
}

void MetarStationCards::append(const QString& station)
{
    // Does not look for duplicates; the caller has to ask contains() first, as
    // MetarStationsScreenState::add does.
    const int row = int(m_cards.size());
    beginInsertRows({}, row, row);
    m_cards.append({station, {}, {}});
    endInsertRows();
    emit countChanged();
}

void MetarStationCards::remove(const QString& station)
{
    const int row = indexOf(station);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_cards.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void MetarStationCards::changed(int row)
{
    // No roles are named, so views read all of them again; one METAR feeds the wind, QNH,
    // temperature and badge roles together.
    emit dataChanged(index(row), index(row));
}

void MetarStationCards::setMetar(const QString& station, const AvwxAnswer<AvwxMetar>& answer)
{
    // Looked up when the answer arrives, since the row may have moved or gone after the request
    // was sent.
    const int row = indexOf(station);
    if (row < 0)
        return;
    apply(m_cards[row].metar, answer);
    changed(row);
}

void MetarStationCards::setTaf(const QString& station, const AvwxAnswer<AvwxTaf>& answer)
{
    const int row = indexOf(station);
    if (row < 0)
        return;
    apply(m_cards[row].taf, answer);
    changed(row);
}

const MetarStationCards::Slot<AvwxMetar>* MetarStationCards::metar(const QString& station) const
{
    // The pointer leads into m_cards, so it must not be kept across a change to the list. Null
    // means that the station is not listed; a listed station without a report still gives its
    // slot.
    const int row = indexOf(station);
    return row < 0 ? nullptr : &m_cards.at(row).metar;
}

const MetarStationCards::Slot<AvwxTaf>* MetarStationCards::taf(const QString& station) const
{
    const int row = indexOf(station);
    return row < 0 ? nullptr : &m_cards.at(row).taf;
}

// For example, 1013.21 gives "1013", 2.5 gives "3", -2.5 gives "-3" and -0.4 gives "0".
QString MetarStationCards::wholeNumber(double value)
{
    // std::round takes halves away from zero; adding +0 turns a rounded -0 into 0.
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

QString MetarStationCards::windText(const AvwxMetar& metar)
{
    // This asks whether the values are there, not whether they are zero: a calm wind of 0 and 0
    // reads "0°  0 kt".
    if (!metar.windDirection || !metar.windSpeed)
        return {};
    return QString::number(*metar.windDirection) + u"°  "_s + QString::number(*metar.windSpeed) + u" kt"_s;
}

QString MetarStationCards::qnhText(const AvwxMetar& metar)
{
    return metar.altimeterHpa ? wholeNumber(*metar.altimeterHpa) + u" hPa"_s : QString();
}

QString MetarStationCards::temperatureText(const AvwxMetar& metar)
{
    return metar.temperature ? wholeNumber(*metar.temperature) + u"°C"_s : QString();
}

QColor MetarStationCards::_flightRulesColor(const QString& flightRules)
{
    // Upper-cased for the comparison only; FlightRulesRole still gives the text as received.
    const QString rules = flightRules.toUpper();
    if (rules == u"VFR"_s)
        return QColor(0x4C, 0xAF, 0x50);  // green
    if (rules == u"MVFR"_s)
        return QColor(0x21, 0x96, 0xF3);  // blue
    if (rules == u"IFR"_s)
        return QColor(0xFF, 0x52, 0x52);  // red, accent shade
    if (rules == u"LIFR"_s)
        return QColor(0xE0, 0x40, 0xFB);  // purple, accent shade
    return QColor(0x9E, 0x9E, 0x9E);      // grey
}
