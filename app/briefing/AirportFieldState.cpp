/*
 * Turns typed text into airport suggestions and keeps the airports picked from them. setText
 * restarts a pause timer, whose timeout starts _search with a new request number. The raw answer
 * is stored in m_answer, and suggestionList filters it at each read against the codes already
 * picked. Both row models are rebuilt from the change signals, so code that alters the picks or
 * the answer must emit the matching one. A pick or a newer search raises m_request, which makes a
 * search still running drop its result.
 */
#include "AirportFieldState.h"

#include "core/AppException.h"
#include "core/Zone.h"
#include "DatabaseService.h"
#include "navigation/ScreenGuard.h"

#include <QPointer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void console(const QString& line)
{
    std::printf("[BriefingScreen] %s\n", qPrintable(line));
    // Flushed at once, since stdout is buffered in blocks when it is not a terminal.
    std::fflush(stdout);
}

bool holds(const QList<Airport>& airports, const QString& icaoCode)
{
    for (const Airport& airport : airports)
        if (airport.icaoCode == icaoCode)
            return true;
    return false;
}

QList<QVariantMap> rowsOf(const QList<Airport>& airports)
{
    QList<QVariantMap> rows;
    for (const Airport& airport : airports)
        rows.append(airport.toVariantMap());
    return rows;
}

// The keys of the maps that Airport::toVariantMap builds.
const QByteArrayList kRoles = {"name", "icaoCode", "country"};

} // namespace

AirportFieldState::AirportFieldState(QObject* parent)
    : QObject(parent), m_airportRows(kRoles, this), m_suggestionRows(kRoles, this)
{
    connect(this, &AirportFieldState::airportsChanged, this, [this] { m_airportRows.setRows(rowsOf(m_airports)); });
    connect(this, &AirportFieldState::suggestionsChanged, this,
            [this] { m_suggestionRows.setRows(rowsOf(suggestionList())); });
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    // The number is raised even when the text proves too short to search, so an older search still
    // running cannot bring its answer back.
    connect(&m_pause, &QTimer::timeout, this, [this] { Zone::spawn(_search(m_text.trimmed(), ++m_request)); });
}

void AirportFieldState::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // start() on a running timer begins the pause anew: three keys 100 ms apart lead to one
    // search, 300 ms after the last.
    m_pause.start();
}

void AirportFieldState::setMultiple(bool multiple)
{
    if (multiple == m_multiple)
        return;
    m_multiple = multiple;
    emit multipleChanged();
}

void AirportFieldState::setAirportList(const QList<Airport>& airports)
{
    m_airports = airports;
    emit airportsChanged();
}

QStringList AirportFieldState::icaoCodes() const
{
    QStringList codes;
    for (const Airport& airport : m_airports)
        codes.append(airport.icaoCode);
    return codes;
}

QStringList AirportFieldState::excluded() const
{
    // Without a callback, the field excludes its own picks alone.
    return m_picked ? m_picked() : icaoCodes();
}

QList<Airport> AirportFieldState::suggestionList() const
{
    const QStringList picked = excluded();
    QList<Airport> shown;
    for (const Airport& airport : m_answer)
        if (!picked.contains(airport.icaoCode))
            shown.append(airport);
    return shown;
}

void AirportFieldState::refilter()
{
    emit suggestionsChanged();
}

void AirportFieldState::setAnswer(QList<Airport> answer)
{
    m_answer = std::move(answer);
    emit suggestionsChanged();
}

QCoro::Task<> AirportFieldState::_search(QString pattern, int request)
{
    if (pattern.size() < 2) {
        setAnswer({});
        co_return;
    }
    // Taken before the first suspension, because `this` may be gone when the coroutine resumes.
    const auto alive = ScreenGuard::of(this);
    QList<Airport> answer;
    QString error;
    try {
        // The search is kept in the frame: it outlives this state if the screen goes.
        const Search search = m_search;
        if (search)
            answer = co_await search(pattern);
        else
            answer = co_await DatabaseService::instance().searchAirports(pattern);
    } catch (const AppException& e) {
        // The failure is only noted here, so that the check below also discards errors of an
        // outdated search before any member is used.
        error = e.text();
    } catch (...) {
        error = errorText(std::current_exception());
    }
    // A later request (or a pick) has taken over, or the screen is gone.
    if (!alive || request != m_request)
        co_return;
    if (!error.isEmpty()) {
        console(u"Airport search failed: "_s + error);
        setAnswer({});
        co_return;
    }
    // Counted for the log line alone. The whole answer is stored, so an airport removed from the
    // picks can be offered again without a new search.
    const QStringList picked = excluded();
    qsizetype kept = 0;
    for (const Airport& airport : std::as_const(answer))
        if (!picked.contains(airport.icaoCode))
            ++kept;
    console(u"Search \"%1\": %2 received, %3 kept"_s.arg(pattern).arg(answer.size()).arg(kept));
    setAnswer(std::move(answer));
}

void AirportFieldState::choose(int index)
{
    // The index refers to the filtered list, not to m_answer. This local copy also keeps the
    // chosen airport alive while the overload below empties the answer.
    const QList<Airport> shown = suggestionList();
    if (index >= 0 && index < shown.size())
        choose(shown[index]);
}

void AirportFieldState::choose(const Airport& airport)
{
    console(u"Selected %1 (%2)"_s.arg(airport.icaoCode, airport.name));
    if (holds(m_airports, airport.icaoCode))
        return;
    // A single field replaces its airport instead of adding a second one.
    if (!m_multiple)
        m_airports.clear();
    m_airports.append(airport);
    emit airportsChanged();
    // The typed text goes, the suggestions close and no search is pending.
    m_pause.stop();
    ++m_request;
    if (!m_text.isEmpty()) {
        // Cleared directly, as setText would start the pause timer again.
        m_text.clear();
        emit textChanged();
    }
    setAnswer({});
}

void AirportFieldState::remove(const QString& icaoCode)
{
    const qsizetype removed = m_airports.removeIf([&](const Airport& a) { return a.icaoCode == icaoCode; });
    if (removed > 0)
        emit airportsChanged();
}
