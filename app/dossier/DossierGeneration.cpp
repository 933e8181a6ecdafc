/*
 * Turns the wizard's answers into a PDF, an archive record and, for a signed-in user, a cloud
 * copy. plan only computes: it splits the airport list and fills both the PDF request and the
 * record from the same moment. generate then builds the PDF, saves the record with the file's path
 * and starts the upload last, without waiting for it.
 */
#include "DossierGeneration.h"

#include "CloudDossierService.h"
#include "DossierService.h"
#include "cloud/CloudApp.h"
#include "core/Logging.h"
#include "core/AppException.h"
#include "core/Zone.h"

#include <QFile>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace DossierGeneration {

namespace {

// The upload nobody waits for: it keeps its own service and ends in the error log when it fails.
QCoro::Task<> uploadInBackground(QString filePath, DossierInfo info, QString uid)
{
    CloudDossierService cloud;
    co_await cloud.uploadDossier(filePath, info, uid);
}

} // namespace

Plan plan(const WizardData& wizard, const OpmetResult& opmet, const QDateTime& now)
{
    // The order of the codes gives their role: "LFPG,LFLL,LFMN" means departure LFPG, arrival LFLL
    // and LFMN en route. Blank parts are dropped first, so a trailing comma adds no airport.
    QStringList codes;
    for (const QString& part : wizard.airportsCsv.split(u','))
        if (!part.trimmed().isEmpty())
            codes.append(part);
    // value() and mid() give empty results past the end, so lists of no or one code need no
    // special case here.
    const QString first = codes.value(0);
    const QString second = codes.value(1);
    const QStringList enRoute = codes.mid(2);

    Plan out;
    DossierRequest& request = out.request;
    request.airportsCsv = wizard.airportsCsv;
    request.temsiCharts = wizard.selectedTemsiCharts;
    request.wintemCharts = wizard.selectedWintemCharts;
    request.notams = wizard.notams;
    request.navLogBytes = wizard.navLogBytes;
    request.flightPlanBytes = wizard.flightPlanBytes;
    request.balanceSheetBytes = wizard.balanceSheetBytes;
    request.routeLabel = first + u',' + second;
    request.productionDateText =
        QLocale(QLocale::French, QLocale::France).toString(now, u"dddd dd MMMM yyyy 'à' HH:mm"_s);
    request.enRouteText = enRoute.join(u" - "_s);
    request.selectedOptions = wizard.selectedOptions;
    request.opmet = opmet;

    DossierInfo& info = out.info;
    // The milliseconds keep two dossiers for the same route apart.
    info.id = u"29035-"_s + first + u',' + second + u'-' + QString::number(now.toMSecsSinceEpoch());
    info.productionDate = now;
    // One code makes a local flight, none gives "N/A", and from two on the name is the first pair,
    // such as "LFPG - LFLL".
    info.name = codes.size() == 1 ? u"LOCAL FLIGHT"_s : codes.isEmpty() ? u"N/A"_s : first + u" - "_s + second;
    info.category = u"NATIONAL"_s;
    if (!first.isEmpty())
        info.departAirportCodes = {first};
    if (!second.isEmpty())
        info.arriveeAirportCodes = {second};
    info.enRouteAirportCodes = enRoute;
    info.selectedOptions = wizard.selectedOptions;
    return out;
}

QCoro::Task<QString> generate(WizardData wizard, OpmetResult opmet, PdfService pdf)
{
    try {
        Plan made = plan(wizard, opmet, QDateTime::currentDateTime());
        const QString file = co_await pdf.generateDossierPdf(made.request);
        // The plan has no path until the PDF exists; the record must carry it before it is saved.
        made.info.filePath = file;
        DossierService archive;
        try {
            co_await archive.saveDossierInfo(made.info);
        } catch (...) {
            // No PDF stays in the folder that the index does not name.
            QFile::remove(file);
            throw;
        }

        // The dossier is complete locally by now, so an upload error goes to Zone's log and does
        // not make generate fail.
        if (CloudApp::isReady())
            if (const std::optional<CloudUser> user = CloudApp::auth().currentUser())
                Zone::spawn(uploadInBackground(file, made.info, user->uid));
        co_return file;
    } catch (...) {
        qCWarning(lcDossier).noquote() << u"Error generating PDF: "_s + errorText(std::current_exception());
        qCWarning(lcDossier).noquote() << u"Stack trace: unavailable"_s;
        // Logged here, then passed on unchanged so the caller still learns of the failure.
        throw;
    }
}

} // namespace DossierGeneration
