#include "GeneratedDossierScreenState.h"

#include "CloudDossierService.h"
#include "DossierService.h"
#include "cloud/CloudApp.h"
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

const QString kOpmetStep = u"METAR / TAF / SIGMET"_s;

QString listText(const QStringList& list)
{
    return u"["_s + list.join(u", "_s) + u"]"_s;
}

// The upload nobody waits for: it keeps its own service and ends in the error log when it fails.
QCoro::Task<> uploadInBackground(QString filePath, DossierInfo info, QString uid)
{
    CloudDossierService cloud;
    co_await cloud.uploadDossier(filePath, info, uid);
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
        if (m_started || !ScreenGuard::of(this))
            return;
        m_started = true;
        _initPdfGeneration();
    });
}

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
    const WizardData wizard = m_wizard;
    qCInfo(lcDossier).noquote() << u"[Gen] === STARTING PDF GENERATION ==="_s;
    qCInfo(lcDossier).noquote() << u"[Gen] Selected items: "_s + listText(wizard.selectedOptions);
    qCInfo(lcDossier).noquote() << u"[Gen] Airport codes: "_s + wizard.airportsCsv;
    try {
        PdfService pdf = PdfService::fromSettings();
        const QStringList codes = wizard.airportsCsv.split(u',', Qt::SkipEmptyParts);
        OpmetResult opmet;
        if (wizard.selectedOptions.contains(kOpmetStep)) {
            qCInfo(lcDossier).noquote() << u"[Gen] Fetching OPMET for %1 airports"_s.arg(codes.size());
            opmet = co_await pdf.fetchOpmetsForDebug(codes);
            qCInfo(lcDossier).noquote() << u"[Gen] OPMET fetch completed"_s;
        }
        co_await _generatePdf(wizard, opmet, pdf);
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
        Zone::report(error);
    }
}

QCoro::Task<QString> GeneratedDossierScreenState::_generatePdf(WizardData wizard, OpmetResult opmet, PdfService pdf)
{
    try {
        QStringList codes;
        for (const QString& part : wizard.airportsCsv.split(u','))
            if (!part.trimmed().isEmpty())
                codes.append(part);
        const QString first = codes.value(0);
        const QString second = codes.value(1);
        const QStringList enRoute = codes.mid(2);

        const QString id = u"29035-"_s + first + u',' + second + u'-'
            + QString::number(QDateTime::currentMSecsSinceEpoch());
        DossierRequest request;
        request.airportsCsv = wizard.airportsCsv;
        request.temsiCharts = wizard.selectedTemsiCharts;
        request.wintemCharts = wizard.selectedWintemCharts;
        request.notams = wizard.notams;
        request.navLogBytes = wizard.navLogBytes;
        request.flightPlanBytes = wizard.flightPlanBytes;
        request.balanceSheetBytes = wizard.balanceSheetBytes;
        request.routeLabel = first + u',' + second;
        request.productionDateText =
            QLocale(QLocale::French, QLocale::France).toString(QDateTime::currentDateTime(), u"dddd dd MMMM yyyy 'à' HH:mm"_s);
        request.enRouteText = enRoute.join(u" - "_s);
        request.selectedOptions = wizard.selectedOptions;
        request.opmet = opmet;
        const QString file = co_await pdf.generateDossierPdf(request);

        DossierInfo info;
        info.id = id;
        info.productionDate = QDateTime::currentDateTime();
        info.name = codes.size() == 1 ? u"LOCAL FLIGHT"_s : codes.isEmpty() ? u"N/A"_s : first + u" - "_s + second;
        info.category = u"NATIONAL"_s;
        info.filePath = file;
        if (!first.isEmpty())
            info.departAirportCodes = {first};
        if (!second.isEmpty())
            info.arriveeAirportCodes = {second};
        info.enRouteAirportCodes = enRoute;
        info.selectedOptions = wizard.selectedOptions;
        DossierService archive;
        try {
            co_await archive.saveDossierInfo(info);
        } catch (...) {
            // No PDF stays in the folder that the index does not name.
            QFile::remove(file);
            throw;
        }

        if (CloudApp::isReady())
            if (const std::optional<CloudUser> user = CloudApp::auth().currentUser())
                Zone::spawn(uploadInBackground(file, info, user->uid));
        co_return file;
    } catch (...) {
        qCWarning(lcDossier).noquote() << u"Error generating PDF: "_s + errorText(std::current_exception());
        qCWarning(lcDossier).noquote() << u"Stack trace: unavailable"_s;
        throw;
    }
}
