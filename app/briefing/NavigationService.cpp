/*
 * Walks the dossier wizard through one fixed list of steps and builds the page route for each
 * stop. A step's place in that list decides what comes next: the search runs forward from the
 * current position to the first title found in the selected options, and when none is left the
 * walk ends at the generation page. Each route carries a fresh data object filled only with what
 * its page takes, so anything not copied over is dropped there. Nothing is remembered between
 * calls; the selected options travel inside the carried data.
 */
#include "NavigationService.h"

#include "navigation/Pages.h"

using namespace Qt::StringLiterals;

namespace NavigationService {

namespace {

const QString kGeneration = u"GeneratedDossierScreen"_s;

// A screen name unknown to Pages gives an empty URL rather than a failure; the wizard data is
// attached either way.
PageRoute pageOf(const QString& screen, const WizardData& carried)
{
    const std::optional<Page> page = Pages::named(screen);
    return {page ? Pages::url(*page) : QUrl(), {{u"wizard"_s, QVariant::fromValue(carried)}}};
}

// Titles act as keys, so the match is exact; -1 means the title is no step.
qsizetype positionOf(const QString& title)
{
    const QList<WizardStep>& order = steps();
    for (qsizetype i = 0; i < order.size(); ++i)
        if (order[i].title == title)
            return i;
    return -1;
}

// The first ticked step after `position`, if any.
std::optional<QString> nextTicked(qsizetype position, const QStringList& selectedOptions)
{
    const QList<WizardStep>& order = steps();
    for (qsizetype i = position + 1; i < order.size(); ++i)
        if (selectedOptions.contains(order[i].title))
            return order[i].title;
    return std::nullopt;
}

// Requires a title from steps(), since the position is used as an index without a check for -1.
QString screenOf(const QString& title)
{
    return steps()[positionOf(title)].screen;
}

// The generation page at the end of the walk: no paths, no balance sheet.
PageRoute generationRoute(const WizardData& received)
{
    WizardData data;
    data.selectedOptions = received.selectedOptions;
    data.airportsCsv = received.airportsCsv;
    data.selectedTemsiCharts = received.selectedTemsiCharts;
    data.selectedWintemCharts = received.selectedWintemCharts;
    data.notams = received.notams;
    data.navLogBytes = received.navLogBytes;
    data.flightPlanBytes = received.flightPlanBytes;
    return pageOf(kGeneration, data);
}

// The page of one step, built with what that step takes of the carried data.
std::optional<PageRoute> routeForScreen(const QString& title, const WizardData& received)
{
    // This step has no screen of its own, so the walk moves on to the next ticked one. It comes
    // first in the list, so the search cannot lead back here.
    if (title == metarStep)
        return getNextScreenRoute(title, received);

    // The data grows step by step: TEMSI gets options and airports, WINTEM also the TEMSI charts,
    // NOTAMs also the WINTEM charts, and the last three steps the rest. The order of these blocks
    // therefore matters.
    WizardData data;
    data.selectedOptions = received.selectedOptions;
    data.airportsCsv = received.airportsCsv;
    if (title == temsiStep)
        return pageOf(screenOf(title), data);

    data.selectedTemsiCharts = received.selectedTemsiCharts;
    if (title == wintemStep)
        return pageOf(screenOf(title), data);

    data.selectedWintemCharts = received.selectedWintemCharts;
    if (title == notamStep)
        return pageOf(screenOf(title), data);

    if (title != navLogStep && title != flightPlanStep && title != weightBalanceStep)
        return std::nullopt;
    data.notams = received.notams;
    data.navLogPath = received.navLogPath;
    data.navLogBytes = received.navLogBytes;
    data.flightPlanPath = received.flightPlanPath;
    data.flightPlanBytes = received.flightPlanBytes;
    // On this page a missing flight plan path arrives as a null string, not as an empty optional.
    if (title == weightBalanceStep && !data.flightPlanPath)
        data.flightPlanPath = QString();
    return pageOf(screenOf(title), data);
}

} // namespace

const QList<WizardStep>& steps()
{
    static const QList<WizardStep> order = [] {
        QList<WizardStep> list;
        list.append({metarStep, QString(), U'\uF743'});
        list.append({temsiStep, u"TemsiConfigScreen"_s, U'\uF5A0'});
        list.append({wintemStep, u"WintemConfigScreen"_s, U'\uF72E'});
        list.append({notamStep, u"NotamConfigScreen"_s, U'\uF071'});
        list.append({navLogStep, u"NavLogScreen"_s, U'\uF15C'});
        list.append({flightPlanStep, u"FlightPlanScreen"_s, U'\uF570'});
        list.append({weightBalanceStep, u"WeightBalanceScreen"_s, U'\uF24E'});
        return list;
    }();
    return order;
}

QStringList stepTitles()
{
    QStringList titles;
    for (const WizardStep& step : steps())
        titles.append(step.title);
    return titles;
}

bool isLastScreen(const QString& stepTitle, const QStringList& selectedOptions)
{
    const qsizetype position = positionOf(stepTitle);
    // An unknown title counts as last, although getNextScreenRoute gives no route for it.
    if (position < 0)
        return true;
    return !nextTicked(position, selectedOptions).has_value();
}

PageRoute getFirstScreenRoute(const QString& airportsCsv, const QStringList& selectedOptions)
{
    WizardData data;
    data.selectedOptions = selectedOptions;
    data.airportsCsv = airportsCsv;
    // Starting from -1 makes the search include index 0. The dereference holds because nextTicked
    // returns only titles from steps(), and routeForScreen has a route for each of them.
    if (const std::optional<QString> first = nextTicked(-1, selectedOptions))
        return *routeForScreen(*first, data);
    return generationRoute(data);
}

std::optional<PageRoute> getNextScreenRoute(const QString& currentStep, const WizardData& carried)
{
    const qsizetype position = positionOf(currentStep);
    if (position < 0)
        return std::nullopt;
    // With TEMSI and NOTAMs ticked, leaving TEMSI (index 1) passes over WINTEM and returns the
    // NOTAMs page (index 3).
    if (const std::optional<QString> next = nextTicked(position, carried.selectedOptions))
        return routeForScreen(*next, carried);
    return generationRoute(carried);
}

} // namespace NavigationService
