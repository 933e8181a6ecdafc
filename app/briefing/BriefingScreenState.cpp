/*
 * Joins the three airport fields and the dossier options into the start of the wizard. Each field
 * searches through the shared search or the database, and asks this state for the codes picked in
 * all three. A change in one field therefore refilters every field's suggestions. The options
 * follow the order of NavigationService::steps(), with m_on holding one flag per step at the same
 * position. generate checks both parts before it pushes the first page.
 */
#include "BriefingScreenState.h"

#include "core/Logging.h"
#include "DatabaseService.h"
#include "wizard/NavigationService.h"
#include "navigation/Navigation.h"
#include "platform/Settings.h"
#include "ui/CreditLink.h"
#include "ui/MessageBar.h"

using namespace Qt::StringLiterals;

namespace {

AirportFieldState::Search& sharedSearch()
{
    // Shared by all briefing screens and created at the first call.
    static AirportFieldState::Search search;
    return search;
}

} // namespace

const QString BriefingScreenState::kNothingSelected =
    u"Veuillez sélectionner au moins un élément pour générer le dossier."_s;
const QString BriefingScreenState::kNoAirport = u"Veuillez entrer au moins un aéroport pour METAR/TAF/SIGMET."_s;

BriefingScreenState::BriefingScreenState(QObject* parent)
    : QObject(parent), m_options({"title", "glyph", "ticked"}, this)
{
    m_enRoute.setMultiple(true);
    // Resolved at each search, so that a search set later is the one used.
    const AirportFieldState::Search search = [](QString pattern) -> QCoro::Task<QList<Airport>> {
        const AirportFieldState::Search chosen = sharedSearch();
        if (chosen)
            co_return co_await chosen(pattern);
        co_return co_await DatabaseService::instance().searchAirports(pattern);
    };
    for (AirportFieldState* field : {&m_departure, &m_arrival, &m_enRoute}) {
        field->setSearch(search);
        field->setPicked([this] { return picked(); });
        // No loop arises: refilter emits suggestionsChanged, not airportsChanged.
        connect(field, &AirportFieldState::airportsChanged, this, &BriefingScreenState::pickedChanged);
    }
    // Every option starts ticked. The flags must exist before optionRows, which reads one for each
    // step.
    m_on.fill(true, NavigationService::steps().size());
    m_options.setRows(optionRows());
    connect(this, &BriefingScreenState::optionsChanged, this, [this] { m_options.setRows(optionRows()); });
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

QList<QVariantMap> BriefingScreenState::optionRows() const
{
    QList<QVariantMap> out;
    const QList<WizardStepEntry>& steps = NavigationService::steps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // The icon is a whole code point; above U+FFFF it takes two UTF-16 units, which fromUcs4
        // produces.
        const char32_t glyph = steps[i].icon;
        out.append({{u"title"_s, steps[i].title}, {u"glyph"_s, QString::fromUcs4(&glyph, 1)}, {u"ticked"_s, m_on[i]}});
    }
    return out;
}

QString BriefingScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_s);
}

QStringList BriefingScreenState::selectedOptions() const
{
    QStringList titles;
    const QList<WizardStepEntry>& steps = NavigationService::steps();
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (m_on[i])
            titles.append(steps[i].title);
    return titles;
}

QString BriefingScreenState::airportsCsv() const
{
    QStringList groups;
    for (const AirportFieldState* field : {&m_departure, &m_arrival, &m_enRoute}) {
        const QString group = field->icaoCodes().join(u',');
        // An empty group would leave a stray comma: departure GMMN, no arrival and en route GMFF
        // and GMTT give "GMMN,GMFF,GMTT".
        if (!group.isEmpty())
            groups.append(group);
    }
    return groups.join(u',');
}

void BriefingScreenState::setOption(int index, bool on)
{
    // An index out of range or an unchanged value emits nothing, so the option rows are not
    // rebuilt for it.
    if (index < 0 || index >= m_on.size() || m_on[index] == on)
        return;
    m_on[index] = on;
    emit optionsChanged();
}

void BriefingScreenState::swap()
{
    // Copied first, because the next line overwrites the departure. Each setAirportList emits
    // airportsChanged, so the suggestions are refiltered twice.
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
    // Airports are required only while the Opmet step is ticked; otherwise the wizard may start
    // with an empty list.
    if (WizardSteps::isTicked(options, WizardStep::Opmet) && airports.isEmpty()) {
        MessageBar::instance()->show(kNoAirport, QColor(Qt::red));
        return;
    }
    const PageRoute route = NavigationService::getFirstScreenRoute(airports, options);
    pushPage(this, route.page, route.properties, lcBriefing);
}

void BriefingScreenState::openArchive()
{
    // Tells the page that it was opened from here and not after a generation.
    pushPage(this, Page::Dossiers, {{u"fromGeneration"_s, false}}, lcBriefing);
}

void BriefingScreenState::openCredit()
{
    openAuthorCreditLink();
}
