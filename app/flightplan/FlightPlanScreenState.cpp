/*
 * Supplies the flight-plan step's own actions on top of PdfStepState, which holds the chosen PDF.
 * Each invokable spawns a coroutine and returns at once. The coroutines take a guard first and
 * check it after each await before touching the screen, because the screen may be gone by then.
 */
#include "FlightPlanScreenState.h"

#include "wizard/NavigationService.h"
#include "core/AppException.h"
#include "core/Zone.h"
#include "navigation/ScreenGuard.h"
#include "platform/FileDialogs.h"
#include "platform/Settings.h"
#include "platform/UrlLauncher.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

FlightPlanScreenState::FlightPlanScreenState(QObject* parent)
    : PdfStepState(WizardStep::FlightPlan, u"flight_plan.pdf"_s, parent)
{
}

// Path and bytes are handed on together, matching carriedPath and carriedBytes, which read the
// same two fields back.
void FlightPlanScreenState::handOn(WizardData& next) const
{
    next.flightPlanPath = heldPath();
    next.flightPlanBytes = heldBytes();
}

void FlightPlanScreenState::importFlightPlan()
{
    Zone::spawn(_pickFlightPlanFile());
}

QCoro::Task<> FlightPlanScreenState::_pickFlightPlanFile()
{
    const auto alive = ScreenGuard::of(this);
    try {
        const std::optional<ChosenPdf> chosen = co_await pickPdf(u"Import Flight Plan PDF"_s);
        // Without a chosen file nothing changes, so a PDF already held stays.
        if (!alive || !chosen)
            co_return;
        holdPdf(chosen->path, chosen->bytes, u"flight_plan.pdf"_s);
    } catch (const FileDialogError& e) {
        if (alive)
            tellError(e.message());
    } catch (...) {
        if (alive)
            tellFailure(u"Error importing flight plan: "_s + shownFailure());
    }
}

void FlightPlanScreenState::launchEuroFplUrl()
{
    Zone::spawn(_launchEuroFplUrl());
}

QCoro::Task<> FlightPlanScreenState::_launchEuroFplUrl()
{
    const auto alive = ScreenGuard::of(this);
    // Strict mode rejects a malformed address instead of repairing it. An unset or non-https
    // setting leaves `launched` false and ends in the same message as a failed launch.
    const QUrl site(Settings::value(u"flight_plan_site"_s).trimmed(), QUrl::StrictMode);
    const bool secure = site.isValid() && site.scheme() == u"https"_s && !site.host().isEmpty();
    bool launched = false;
    if (secure)
        launched = co_await UrlLauncher::instance().launch(site);
    if (!launched && alive)
        tellFailure(u"Could not launch URL"_s);
}
