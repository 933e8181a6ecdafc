#pragma once
#include "WizardData.h"

#include <QUrl>
#include <QVariantMap>
#include <optional>

// A page for the root navigator: the QML file and its construction values.
struct PageRoute {
    QUrl page;
    QVariantMap properties;
};

// One section of the dossier, in the fixed wizard order.
struct WizardStep {
    QString title;       // "Carte TEMSI"
    QString screen;      // QML file name of its step screen, empty when it has none
    char32_t icon;       // Font Awesome solid code point, for the briefing options
};

// Sequences the dossier wizard. Step screens receive their carried data as the
// construction value "wizard" (a QVariant holding WizardData).
namespace NavigationService {

inline const QString metarStep = QStringLiteral("METAR / TAF / SIGMET");
inline const QString temsiStep = QStringLiteral("Carte TEMSI");
inline const QString wintemStep = QStringLiteral("Carte WINTEM");
inline const QString notamStep = QStringLiteral("NOTAMs");
inline const QString navLogStep = QStringLiteral("LOG de Navigation");
inline const QString flightPlanStep = QStringLiteral("Plan de Vol");
inline const QString weightBalanceStep = QStringLiteral("Masse et Centrage");

// The seven steps in their fixed order.
const QList<WizardStep>& steps();
QStringList stepTitles();

bool isLastScreen(const QString& stepTitle, const QStringList& selectedOptions);
PageRoute getFirstScreenRoute(const QString& airportsCsv, const QStringList& selectedOptions);
// Nothing when currentStep is not one of the seven.
std::optional<PageRoute> getNextScreenRoute(const QString& currentStep, const WizardData& carried);

} // namespace NavigationService
