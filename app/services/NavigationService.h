#pragma once
#include "models/WizardData.h"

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

inline const QString metarStep = u"METAR / TAF / SIGMET"_qs;
inline const QString temsiStep = u"Carte TEMSI"_qs;
inline const QString wintemStep = u"Carte WINTEM"_qs;
inline const QString notamStep = u"NOTAMs"_qs;
inline const QString navLogStep = u"LOG de Navigation"_qs;
inline const QString flightPlanStep = u"Plan de Vol"_qs;
inline const QString weightBalanceStep = u"Masse et Centrage"_qs;

// The seven steps in their fixed order.
const QList<WizardStep>& steps();
QStringList stepTitles();

bool isLastScreen(const QString& stepTitle, const QStringList& selectedOptions);
PageRoute getFirstScreenRoute(const QString& airportsCsv, const QStringList& selectedOptions);
// Nothing when currentStep is not one of the seven.
std::optional<PageRoute> getNextScreenRoute(const QString& currentStep, const WizardData& carried);

} // namespace NavigationService
