/*
 * Chooses the wizard page to open next by scanning a fixed table of steps for the next one whose
 * title is ticked, and packs the carried data into that page's construction values. When no ticked
 * step is left, the generation page follows. The table must keep the order of WizardSteps::all(),
 * because a position found there is used as an index here.
 */
#include "NavigationService.h"

#include "navigation/Pages.h"

using namespace Qt::StringLiterals;

namespace NavigationService {

namespace {

const QString kGeneration = u"GeneratedDossierScreen"_s;

PageRoute pageOf(const QString& screen, const WizardData& carried)
{
    // A screen name that Pages does not know gives an empty URL, with the wizard data still
    // attached.
    const std::optional<Page> page = Pages::named(screen);
    return {page ? Pages::url(*page) : QUrl(), {{u"wizard"_s, QVariant::fromValue(carried)}}};
}

qsizetype positionOf(WizardStep step)
{
    return WizardSteps::all().indexOf(step);
}

// The first ticked step after `position`, if any.
std::optional<WizardStep> nextTicked(qsizetype position, const QStringList& selectedOptions)
{
    const QList<WizardStepEntry>& order = steps();
    // Position -1 starts at the first entry. The table sets the order, whatever the order of
    // selectedOptions.
    for (qsizetype i = position + 1; i < order.size(); ++i)
        if (selectedOptions.contains(order[i].title))
            return order[i].step;
    return std::nullopt;
}

// The page of one step, built with what that step takes of the carried data.
std::optional<PageRoute> routeForScreen(WizardStep step, const WizardData& received)
{
    // Opmet has no screen, so the search continues past it. With Opmet and NOTAMs ticked, -1 finds
    // Opmet at 0, then 0 finds Notams at 3.
    if (step == WizardStep::Opmet)
        return getNextScreenRoute(step, received);
    return pageOf(steps()[positionOf(step)].screen, received.handedTo(step));
}

} // namespace

const QList<WizardStepEntry>& steps()
{
    static const QList<WizardStepEntry> order = [] {
        const auto entry = [](WizardStep step, const QString& screen, char32_t icon) {
            return WizardStepEntry{step, WizardSteps::title(step), screen, icon};
        };
        QList<WizardStepEntry> list;
        list.append(entry(WizardStep::Opmet, QString(), U'\uF743'));
        list.append(entry(WizardStep::Temsi, u"TemsiConfigScreen"_s, U'\uF5A0'));
        list.append(entry(WizardStep::Wintem, u"WintemConfigScreen"_s, U'\uF72E'));
        list.append(entry(WizardStep::Notams, u"NotamConfigScreen"_s, U'\uF071'));
        list.append(entry(WizardStep::NavLog, u"NavLogScreen"_s, U'\uF15C'));
        list.append(entry(WizardStep::FlightPlan, u"FlightPlanScreen"_s, U'\uF570'));
        list.append(entry(WizardStep::WeightBalance, u"WeightBalanceScreen"_s, U'\uF24E'));
        return list;
    }();
    return order;
}

bool isLastScreen(WizardStep step, const QStringList& selectedOptions)
{
    return !nextTicked(positionOf(step), selectedOptions).has_value();
}

PageRoute getFirstScreenRoute(const QString& airportsCsv, const QStringList& selectedOptions)
{
    WizardData data;
    data.selectedOptions = selectedOptions;
    data.airportsCsv = airportsCsv;
    // The dereference relies on routeForScreen returning a route on both of its paths.
    if (const std::optional<WizardStep> first = nextTicked(-1, selectedOptions))
        return *routeForScreen(*first, data);
    return pageOf(kGeneration, data.handedToGeneration());
}

std::optional<PageRoute> getNextScreenRoute(WizardStep currentStep, const WizardData& carried)
{
    if (const std::optional<WizardStep> next = nextTicked(positionOf(currentStep), carried.selectedOptions))
        return routeForScreen(*next, carried);
    return pageOf(kGeneration, carried.handedToGeneration());
}

} // namespace NavigationService
