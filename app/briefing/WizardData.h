#pragma once
#include "charts/WizardCharts.h"
#include "notam/Notam.h"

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

    // A QVariant holding WizardData, or an empty WizardData for anything else.
    static WizardData fromVariant(const QVariant& value);
};
Q_DECLARE_METATYPE(WizardData)

inline WizardData WizardData::fromVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<WizardData>())
        return value.value<WizardData>();
    return {};
}
