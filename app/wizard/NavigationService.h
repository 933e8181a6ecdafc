#pragma once
#include "WizardData.h"
#include "WizardStep.h"

#include <QUrl>
#include <QVariantMap>
#include <optional>

// A page for the root navigator: the QML file and its construction values.
struct PageRoute {
    QUrl page;
    QVariantMap properties;
};

// One section of the dossier as the briefing offers it and the wizard opens it.
struct WizardStepEntry {
    WizardStep step;
    QString title;       // "Carte TEMSI"
    QString screen;      // QML file name of its step screen, empty when it has none
    char32_t icon;       // Font Awesome solid code point, for the briefing options
};

// Sequences the dossier wizard. Step screens receive their carried data as the
// construction value "wizard" (a QVariant holding WizardData).
namespace NavigationService {

// The seven steps in their fixed order.
const QList<WizardStepEntry>& steps();

bool isLastScreen(WizardStep step, const QStringList& selectedOptions);
PageRoute getFirstScreenRoute(const QString& airportsCsv, const QStringList& selectedOptions);
std::optional<PageRoute> getNextScreenRoute(WizardStep currentStep, const WizardData& carried);

} // namespace NavigationService
