/*
 * Runs one dossier generation when the page opens and then replaces the wizard with the archive
 * page. The timer set at completion starts _initPdfGeneration, which fetches OPMET data if that
 * step was ticked, generates the dossier and calls leaveFor with the outcome. Success and failure
 * both lead to the archive; a failure also shows an error message.
 */
#include "GeneratedDossierScreenState.h"

#include "DossierGeneration.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/UserMessage.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"

#include <QDateTime>
#include <QLocale>
#include <QFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString listText(const QStringList& list)
{
    return u"["_s + list.join(u", "_s) + u"]"_s;
}

} // namespace

GeneratedDossierScreenState::GeneratedDossierScreenState(QObject* parent) : QObject(parent) {}

void GeneratedDossierScreenState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardData::fromVariant(wizard);
    emit changed();
}

void GeneratedDossierScreenState::componentComplete()
{
    // Once the page is in place, before its first frame.
    QTimer::singleShot(0, this, [this] {
        // m_started limits the object to one generation, and without a guard there is no page on a
        // route to run it for.
        if (m_started || !ScreenGuard::of(this))
            return;
        m_started = true;
        _initPdfGeneration();
    });
}

// The flag travels as the archive page's fromGeneration: true brings its success dialog and skips
// the first cloud pull, false opens it as usual.
void GeneratedDossierScreenState::leaveFor(bool success)
{
    m_generating = false;
    emit changed();
    if (RootNavigator* navigator = ScreenGuard::navigatorOf(this))
        navigator->pushAndRemoveUntil(Pages::url(Page::Dossiers), {{u"fromGeneration"_s, success}}, isFirstRoute);
    emit finished(success);
}

QCoro::Task<> GeneratedDossierScreenState::_initPdfGeneration()
{
    const auto alive = ScreenGuard::of(this);
    // A copy, so a new wizard value set during the waits cannot mix into this run.
    const WizardData wizard = m_wizard;
    qCInfo(lcDossier).noquote() << u"[Gen] === STARTING PDF GENERATION ==="_s;
    qCInfo(lcDossier).noquote() << u"[Gen] Selected items: "_s + listText(wizard.selectedOptions);
    qCInfo(lcDossier).noquote() << u"[Gen] Airport codes: "_s + wizard.airportsCsv;
    try {
        PdfService pdf = PdfService::fromSettings();
        // Empty parts are dropped: "LFPG,,LFBO" gives two codes.
        const QStringList codes = wizard.airportsCsv.split(u',', Qt::SkipEmptyParts);
        OpmetResult opmet;
        // When the step is not ticked, generate receives a default OpmetResult.
        if (WizardSteps::isTicked(wizard.selectedOptions, WizardStep::Opmet)) {
            qCInfo(lcDossier).noquote() << u"[Gen] Fetching OPMET for %1 airports"_s.arg(codes.size());
            opmet = co_await pdf.fetchOpmetsForDebug(codes);
            qCInfo(lcDossier).noquote() << u"[Gen] OPMET fetch completed"_s;
        }
        co_await DossierGeneration::generate(wizard, opmet, pdf);
        if (alive)
            leaveFor(true);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString text = errorText(error);
        qCWarning(lcDossier).noquote() << u"[Gen] === FATAL ERROR ==="_s;
        qCWarning(lcDossier).noquote() << u"[Gen] Error during PDF initialization: "_s + text;
        qCWarning(lcDossier).noquote() << u"[Gen] Stack trace: unavailable"_s;
        if (alive) {
            leaveFor(false);
            MessageBar::instance()->showError(UserMessage::of(error, lcDossier()));
        }
        // Reported even when the page is gone and no message could be shown.
        Zone::report(error);
    }
}
