/*
 * Holds the briefing form: three airport fields and one on/off flag per wizard step. The fields
 * share one search function and the list of codes picked in all of them, and a change in one makes
 * all of them filter again. generate turns the flags into step titles and the fields into a
 * comma-separated list, checks both and pushes the first page of the wizard. Pages are opened
 * through the local push, which shows an AppException to the user instead of letting it escape.
 */
#include "BriefingScreenState.h"

#include "platform/Settings.h"
#include "screens/HomeScreenState.h"
#include "services/AppException.h"
#include "services/CreditLink.h"
#include "services/DatabaseService.h"
#include "services/NavigationService.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <cstdio>

namespace {

// One search for the whole process, shared by all instances. It stays empty until setAirportSearch
// is called, and the database is searched meanwhile.
AirportFieldState::Search& sharedSearch()
{
    static AirportFieldState::Search search;
    return search;
}

void push(const QUrl& page, const QVariantMap& properties)
{
    RootNavigator* nav = RootNavigator::root();
    if (!nav)
        return;
    try {
        nav->push(page, properties);
    } catch (const AppException& e) {
        std::printf("[BriefingScreen] %s\n", qPrintable(e.message()));
        std::fflush(stdout);
        MessageBar::instance()->showError(e.message());
    }
}

} // namespace

const QString BriefingScreenState::kNothingSelected =
    u"Veuillez sélectionner au moins un élément pour générer le dossier."_qs;
const QString BriefingScreenState::kNoAirport = u"Veuillez entrer au moins un aéroport pour METAR/TAF/SIGMET."_qs;

BriefingScreenState::BriefingScreenState(QObject* parent) : QObject(parent)
{
    m_enRoute.setMultiple(true);
    // Resolved at each search, so that a search set later is the one used.
    const AirportFieldState::Search search = [](QString pattern) -> QCoro::Task<QList<Airport>> {
        // A copy, so that the function stays alive across the wait even if setAirportSearch
        // replaces the shared one.
        const AirportFieldState::Search chosen = sharedSearch();
        if (chosen)
            co_return co_await chosen(pattern);
        co_return co_await DatabaseService::instance().searchAirports(pattern);
    };
    for (AirportFieldState* field : {&m_departure, &m_arrival, &m_enRoute}) {
        field->setSearch(search);
        // Capturing this is sound because the fields are members and do not outlive it.
        field->setPicked([this] { return picked(); });
        connect(field, &AirportFieldState::airportsChanged, this, &BriefingScreenState::pickedChanged);
    }
    // Every step starts selected. The flags are matched to the steps by position and sized only
    // here, so the step list must keep its length and order: optionValues and selectedOptions read
    // m_on[i] for each step.
    m_on.fill(true, NavigationService::steps().size());
}

void BriefingScreenState::setAirportSearch(AirportFieldState::Search search)
{
    sharedSearch() = std::move(search);
}

QStringList BriefingScreenState::picked() const
{
    return m_departure.icaoCodes() + m_arrival.icaoCodes() + m_enRoute.icaoCodes();
}

void BriefingScreenState::pickedChanged()
{
    for (AirportFieldState* field : {&m_departure, &m_arrival, &m_enRoute})
        field->refilter();
}

QVariantList BriefingScreenState::optionValues() const
{
    QVariantList out;
    const QList<WizardStep>& steps = NavigationService::steps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const char32_t glyph = steps[i].icon;
        // fromUcs4 also handles icons above U+FFFF, which need two UTF-16 units. The index and the
        // object itself go along so that the view can call back with them; the const_cast is there
        // because a QVariant for QML needs a non-const pointer.
        out.append(QVariantMap{{u"title"_qs, steps[i].title},
                               {u"glyph"_qs, QString::fromUcs4(&glyph, 1)},
                               {u"on"_qs, m_on[i]},
                               {u"index"_qs, int(i)},
                               {u"briefing"_qs, QVariant::fromValue(const_cast<BriefingScreenState*>(this))}});
    }
    return out;
}

QString BriefingScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_qs);
}

QStringList BriefingScreenState::selectedOptions() const
{
    QStringList titles;
    const QList<WizardStep>& steps = NavigationService::steps();
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (m_on[i])
            titles.append(steps[i].title);
    return titles;
}

// Empty fields are skipped to avoid stray commas: departure LFPG, no arrival and en-route LFBO and
// LFML give "LFPG,LFBO,LFML".
QString BriefingScreenState::airportsCsv() const
{
    QStringList groups;
    for (const AirportFieldState* field : {&m_departure, &m_arrival, &m_enRoute}) {
        const QString group = field->icaoCodes().join(u',');
        if (!group.isEmpty())
            groups.append(group);
    }
    return groups.join(u',');
}

void BriefingScreenState::setOption(int index, bool on)
{
    // An index out of range or an unchanged value emits nothing.
    if (index < 0 || index >= m_on.size() || m_on[index] == on)
        return;
    m_on[index] = on;
    emit optionsChanged();
}

void BriefingScreenState::swap()
{
    // Copied first, because the next line overwrites the departure field. The en-route field is
    // not touched.
    const QList<Airport> departure = m_departure.airportList();
    m_departure.setAirportList(m_arrival.airportList());
    m_arrival.setAirportList(departure);
}

void BriefingScreenState::generate()
{
    const QStringList options = selectedOptions();
    if (options.isEmpty()) {
        MessageBar::instance()->show(kNothingSelected, QColor(Qt::red));
        return;
    }
    const QString airports = airportsCsv();
    // Airports are required only when the METAR step is selected; otherwise an empty list is
    // passed on. The step is recognised by its title, so titles serve as keys here.
    if (options.contains(NavigationService::metarStep) && airports.isEmpty()) {
        MessageBar::instance()->show(kNoAirport, QColor(Qt::red));
        return;
    }
    const PageRoute route = NavigationService::getFirstScreenRoute(airports, options);
    push(route.page, route.properties);
}

void BriefingScreenState::openArchive()
{
    // Nothing is generated on this path, hence justGenerated is false.
    const auto [page, properties] =
        HomeScreenState::screen(u"DossiersScreen"_qs, u"Dossiers Générés"_qs, {{u"justGenerated"_qs, false}});
    push(page, properties);
}

void BriefingScreenState::openCredit()
{
    openAuthorCreditLink();
}
