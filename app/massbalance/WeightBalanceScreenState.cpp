/*
 * Keeps the state behind the two aircraft tabs and turns the shown tab's load into a report that
 * travels on with the wizard data. A sheet's computed signal raises the chart version for the DA40
 * NG and only logs the chart for the DA42 VI. Tab changes, logging and the report all go through
 * shownSheet(), so m_tab decides which aircraft they work on. Going forward runs as a coroutine
 * that may outlast the screen, and m_generating bars a second run meanwhile.
 */
#include "WeightBalanceScreenState.h"

#include "wizard/NavigationService.h"
#include "core/AppException.h"
#include "core/Console.h"
#include "core/Logging.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"

#include <QTimer>

using namespace MassBalance;
using namespace Qt::StringLiterals;

using Console::say;

WeightBalanceScreenState::WeightBalanceScreenState(QObject* parent)
    : QObject(parent), m_da40(new AircraftLoadSheet(AircraftType::Da40Ng, this)),
      m_da42(new AircraftLoadSheet(AircraftType::Da42Vi, this))
{
    // Each DA40 NG computation makes a fresh chart; a DA42 VI one updates its chart in place.
    connect(m_da40, &AircraftLoadSheet::computed, this, &WeightBalanceScreenState::bumpChartVersion);
    // logShownChart() reads the shown sheet, so without the tab check a DA42 VI computation would
    // log the DA40 NG chart while tab 0 is up.
    connect(m_da42, &AircraftLoadSheet::computed, this, [this] {
        if (m_tab == 1)
            logShownChart();
    });
    // Both connections stand before these first runs, so a computed signal they raise is heard.
    m_da40->compute();
    m_da42->compute();
}

void WeightBalanceScreenState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardData::fromVariant(wizard);
    emit wizardChanged();
}

void WeightBalanceScreenState::setCurrentTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit currentTabChanged();
    // m_tab must already hold the new tab here, because shownSheet() picks the sheet from it. The
    // version is then raised explicitly, as the DA42 VI signal does not do so.
    shownSheet()->compute();
    bumpChartVersion();
    // One more redraw once the frame is out, unless the screen has gone by then.
    QTimer::singleShot(0, this, [this] { emit redrawRequested(); });
}

// Both sheets receive the same number before the signal goes out, so a listener that reads either
// one finds the new version.
void WeightBalanceScreenState::bumpChartVersion()
{
    ++m_chartVersion;
    m_da40->setChartVersion(m_chartVersion);
    m_da42->setChartVersion(m_chartVersion);
    emit chartVersionChanged();
    logShownChart();
}

void WeightBalanceScreenState::logShownChart() const
{
    for (const QString& line : CgChart::diagnosticLines(shownSheet()->chartData(), m_chartVersion))
        say(line);
}

void WeightBalanceScreenState::setChartSize(QSizeF size)
{
    // A size with a zero or negative side is dropped, so the report's picture keeps the last
    // usable size, or 800 by 584 at the start.
    if (size == m_chartSize || size.isEmpty())
        return;
    m_chartSize = size;
    emit chartSizeChanged();
}

bool WeightBalanceScreenState::isLast() const
{
    return NavigationService::isLastScreen(WizardStep::WeightBalance, m_wizard.selectedOptions);
}

QString WeightBalanceScreenState::forwardLabel() const
{
    return isLast() ? u"Generate Dossier"_s : u"Continue"_s;
}

QString WeightBalanceScreenState::generatingLabel() const
{
    return isLast() ? u"Generating…"_s : u"Preparing…"_s;
}

void WeightBalanceScreenState::setGenerating(bool generating)
{
    if (generating == m_generating)
        return;
    m_generating = generating;
    emit generatingChanged();
}

void WeightBalanceScreenState::goForward()
{
    if (m_generating)
        return;
    // Set before the coroutine starts, so that a second press stops at the check above.
    setGenerating(true);
    Zone::spawn(_goForward());
}

QCoro::Task<> WeightBalanceScreenState::_goForward()
{
    const auto alive = ScreenGuard::of(this);
    std::optional<QByteArray> report;
    // An unticked step leaves the report unset without a message; a failed one also leaves it
    // unset, and the dossier goes on without it.
    if (WizardSteps::isTicked(m_wizard.selectedOptions, WizardStep::WeightBalance)) {
        QString failure;
        try {
            const AircraftLoadSheet* sheet = shownSheet();
            const QByteArray png = CgChart::renderPng(sheet->chartData(), m_chartSize, kCapturePixelRatio);
            report = co_await m_balanceSheetService.createBalanceSheetPdf(sheet->reportInput(png));
        } catch (...) {
            failure = errorText(std::current_exception());
            report.reset();
        }
        if (!failure.isEmpty()) {
            say(u"[WB] Failed to generate balance sheet: "_s + failure);
            if (alive)
                MessageBar::instance()->showError(
                    u"Le rapport de masse et centrage n'a pas pu être créé. Le dossier sera généré sans lui."_s);
        }
    }
    // The screen may have been destroyed during the wait, so m_wizard must not be read before this
    // check.
    if (!alive)
        co_return;

    // Everything carried on, but the two paths.
    WizardData next = m_wizard;
    next.navLogPath.reset();
    next.flightPlanPath.reset();
    next.balanceSheetBytes = report;
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        try {
            QVariantMap properties;
            properties.insert(u"wizard"_s, QVariant::fromValue(next));
            (void)co_await nav->pushForResult(Pages::url(Page::GeneratedDossier), properties, RouteOptions());
        } catch (const AppException& e) {
            qCWarning(lcBriefing).noquote() << e.message();
            if (alive)
                MessageBar::instance()->showError(e.message());
        }
    }
    // The flag stays up until the pushed page has given its result, and also comes down when there
    // was no navigator or the push failed.
    if (alive)
        setGenerating(false);
}
