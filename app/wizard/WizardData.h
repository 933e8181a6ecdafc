#pragma once
#include "charts/WizardCharts.h"
#include "notam/Notam.h"
#include "WizardStep.h"

#include <QByteArray>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <optional>

// What the briefing wizard carries from step to step, by value: each step screen owns its
// copy for as long as its route lives.
struct WizardData {
    QStringList selectedOptions;  // ticked step titles, in the fixed step order
    QString airportsCsv;
    QList<SelectedTemsiChart> selectedTemsiCharts;
    QList<SelectedWintemChart> selectedWintemCharts;
    QList<Notam> notams;  // in the order ticked
    std::optional<QString> navLogPath;
    std::optional<QByteArray> navLogBytes;
    std::optional<QString> flightPlanPath;
    std::optional<QByteArray> flightPlanBytes;
    // Only the mass-and-balance step sets it, straight into the generation screen.
    std::optional<QByteArray> balanceSheetBytes;

    // What the screen of `step` takes of this data: what the steps before it chose. The
    // mass-and-balance step gets a flight-plan path, empty when none was imported.
    WizardData handedTo(WizardStep step) const;
    // What the generation screen takes: no paths, no balance sheet.
    WizardData handedToGeneration() const;

    // A QVariant holding WizardData, or an empty WizardData for anything else.
    static WizardData fromVariant(const QVariant& value);
};
Q_DECLARE_METATYPE(WizardData)

inline WizardData WizardData::handedTo(WizardStep step) const
{
    WizardData data;
    data.selectedOptions = selectedOptions;
    data.airportsCsv = airportsCsv;
    if (step <= WizardStep::Temsi)
        return data;
    data.selectedTemsiCharts = selectedTemsiCharts;
    if (step == WizardStep::Wintem)
        return data;
    data.selectedWintemCharts = selectedWintemCharts;
    if (step == WizardStep::Notams)
        return data;
    data.notams = notams;
    data.navLogPath = navLogPath;
    data.navLogBytes = navLogBytes;
    data.flightPlanPath = flightPlanPath;
    data.flightPlanBytes = flightPlanBytes;
    if (step == WizardStep::WeightBalance && !data.flightPlanPath)
        data.flightPlanPath = QString();
    return data;
}

inline WizardData WizardData::handedToGeneration() const
{
    WizardData data = handedTo(WizardStep::FlightPlan);
    data.navLogPath.reset();
    data.flightPlanPath.reset();
    return data;
}

inline WizardData WizardData::fromVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<WizardData>())
        return value.value<WizardData>();
    return {};
}
