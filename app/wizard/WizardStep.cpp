/*
 * Keeps one table that pairs each wizard step with its title and answers lookups in both
 * directions by scanning it. The order of the rows is the order that all() and titles() return.
 */
#include "WizardStep.h"

#include <iterator>

namespace WizardSteps {

namespace {

struct Row {
    WizardStep step;
    const char16_t* title;
};

// In the wizard order.
constexpr Row kSteps[] = {
    {WizardStep::Opmet, u"METAR / TAF / SIGMET"},
    {WizardStep::Temsi, u"Carte TEMSI"},
    {WizardStep::Wintem, u"Carte WINTEM"},
    {WizardStep::Notams, u"NOTAMs"},
    {WizardStep::NavLog, u"LOG de Navigation"},
    {WizardStep::FlightPlan, u"Plan de Vol"},
    {WizardStep::WeightBalance, u"Masse et Centrage"},
};

} // namespace

QString title(WizardStep step)
{
    for (const Row& row : kSteps)
        if (row.step == step)
            return QString::fromUtf16(row.title);
    return {};
}

std::optional<WizardStep> titled(QStringView title)
{
    // The match is exact, case included: "notams" finds nothing.
    for (const Row& row : kSteps)
        if (title == QStringView(row.title))
            return row.step;
    return std::nullopt;
}

QList<WizardStep> all()
{
    QList<WizardStep> steps;
    for (const Row& row : kSteps)
        steps.append(row.step);
    return steps;
}

QStringList titles()
{
    QStringList list;
    for (const Row& row : kSteps)
        list.append(QString::fromUtf16(row.title));
    return list;
}

bool isTicked(const QStringList& selectedOptions, WizardStep step)
{
    // Ticks are compared by title, so options stored under an earlier wording stop counting once a
    // title changes.
    return selectedOptions.contains(title(step));
}

} // namespace WizardSteps
