#pragma once
#include "charts/WizardCharts.h"
#include "CheckWxClient.h"
#include "notam/Notam.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// Everything one dossier is built from.
struct DossierRequest {
    QString airportsCsv;
    QList<SelectedTemsiChart> temsiCharts;
    QList<SelectedWintemChart> wintemCharts;
    QList<Notam> notams;
    std::optional<QByteArray> navLogBytes;
    std::optional<QByteArray> flightPlanBytes;
    std::optional<QByteArray> balanceSheetBytes;
    QString routeLabel;          // first and second code joined by ","
    QString productionDateText;  // printed in the OPMET header
    QString enRouteText;         // later codes joined by " - "
    QStringList selectedOptions;
    OpmetResult opmet;
};

// Builds the dossier PDF: OPMET, TEMSI, WINTEM and NOTAM pages of its own (laid out by
// DossierPageRenderer), then the attached PDFs, merged into one file in the dossiers folder.
// Fetches METAR and TAF from CheckWX (CheckWxClient) and the chart images.
class PdfService {
public:
    PdfService(QString apiKey, QString baseUrl);
    // Key and base address from the settings checkwx_key and checkwx_base.
    static PdfService fromSettings();

    static constexpr std::chrono::milliseconds kOpmetLimit = CheckWxClient::kLimit;
    static constexpr std::chrono::milliseconds kImageLimit{15000};
    // Each request's whole exchange, OPMET and chart images.
    void setLimits(std::chrono::milliseconds opmet, std::chrono::milliseconds image);

    // Never fails: failures end in the result.
    QCoro::Task<OpmetResult> fetchOpmetsForDebug(QStringList icaos);
    // The written file's path. Throws AppException when an asset cannot be loaded, the merge
    // fails or the file cannot be written.
    QCoro::Task<QString> generateDossierPdf(DossierRequest request);

    // The dossier's own pages (none selected: empty bytes), the images given by address.
    static QByteArray renderOwnPages(const DossierRequest& request, const QHash<QString, QByteArray>& images);
    // The ICAO codes of the OPMET pages, in order of appearance, once each.
    static QStringList normalizeIcaos(const QString& airportsCsv);
    // The NOTAM text with each item A) to G) on a line of its own.
    static QString notamBody(const QString& text);
    // Joins PDFs page by page, in order, inside a private temporary folder.
    static QCoro::Task<QByteArray> mergePdfs(QList<QByteArray> parts);
    static QByteArray mergePdfsNow(const QList<QByteArray>& parts);
    static QCoro::Task<std::optional<QByteArray>> fetchImage(QString url, std::chrono::milliseconds limit = kImageLimit);
    // "Dossier_<label>_<stamp>.pdf" with the label reduced to a safe file name.
    static QString dossierFileName(const QString& routeLabel, const QString& stamp);

private:
    CheckWxClient m_checkWx;
    std::chrono::milliseconds m_imageLimit = kImageLimit;
};
