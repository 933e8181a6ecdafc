/*
 * Turns one request into a PDF on disk. generateDossierPdf starts the image downloads, renders the
 * dossier's own pages with the images that arrived, appends the attached PDFs whose step is
 * selected, and joins the parts only when there are several. The join runs on a pool thread and
 * goes through temporary files, because the merge module takes file paths. A missing image is
 * tolerated, while a failed merge or write ends in an exception.
 */
#include "PdfService.h"

#include "DossierPageRenderer.h"
#include "DossierService.h"
#include "PdfMergeLoader.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "platform/Http.h"
#include "platform/LocalFile.h"
#include "platform/Settings.h"
#include "wizard/WizardStep.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// An attachment is included only when selectedOptions holds exactly this step title, so the list
// must be filled from the same titles.
const QString kNavLogStep = WizardSteps::title(WizardStep::NavLog);
const QString kFlightPlanStep = WizardSteps::title(WizardStep::FlightPlan);
const QString kBalanceStep = WizardSteps::title(WizardStep::WeightBalance);

} // namespace

PdfService::PdfService(QString apiKey, QString baseUrl) : m_checkWx(std::move(apiKey), std::move(baseUrl))
{
}

void PdfService::setLimits(std::chrono::milliseconds opmet, std::chrono::milliseconds image)
{
    m_checkWx.setLimit(opmet);
    m_imageLimit = image;
}

PdfService PdfService::fromSettings()
{
    return PdfService(Settings::value(u"checkwx_key"_s), Settings::value(u"checkwx_base"_s));
}

// Takes runs of four letters without asking for word boundaries, which is why META is dropped: it
// is what "METAR" yields. For example, "metar gmmn,lfpg,GMMN" gives GMMN and LFPG.
QStringList PdfService::normalizeIcaos(const QString& airportsCsv)
{
    static const QRegularExpression code(u"[A-Za-z]{4}"_s);
    static const QStringList dropped{u"TAFS"_s, u"META"_s, u"METR"_s};
    QStringList codes;
    for (const QRegularExpressionMatch& match : code.globalMatch(airportsCsv.toUpper())) {
        const QString found = match.captured();
        if (!dropped.contains(found) && !codes.contains(found))
            codes.append(found);
    }
    return codes;
}

// The space before the item letter is replaced by the line break, so "A) GMMN B) 2401" becomes "A)
// GMMN" and "B) 2401" on two lines. Trimming comes first, otherwise a leading " A)" would start
// the text with an empty line.
QString PdfService::notamBody(const QString& text)
{
    static const QRegularExpression item(u" ([ABCDEFG])\\)"_s);
    return text.trimmed().replace(item, u"\n\\1)"_s);
}

// Path separators and control characters become "_", so the label cannot name another folder:
// "GMMN/GMME" gives "GMMN_GMME". The comma of an ordinary route label stays.
QString PdfService::dossierFileName(const QString& routeLabel, const QString& stamp)
{
    QString label;
    for (const QChar c : routeLabel)
        label += (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.isNull()) ? u'_' : c;
    // Only a label that is entirely "." or ".." is replaced; dots inside a longer label stay.
    if (label == u".."_s || label == u"."_s)
        label = u"_"_s;
    return u"Dossier_"_s + label + u'_' + stamp + u".pdf"_s;
}

QCoro::Task<OpmetResult> PdfService::fetchOpmetsForDebug(QStringList icaos)
{
    co_return co_await m_checkWx.fetchOpmets(std::move(icaos));
}

// Failures are logged and end as nullopt, so one lost chart does not stop the dossier. The address
// is taken by value because the coroutine uses it again after the await, when the caller's string
// may be gone.
QCoro::Task<std::optional<QByteArray>> PdfService::fetchImage(QString url, std::chrono::milliseconds limit)
{
    try {
        Http::Options options;
        options.timeout = limit;
        const Http::Response response = co_await Http::get(QNetworkRequest(QUrl(url)), options);
        // An empty body counts as a failure even with status 200, and is logged with that status.
        if (response.status == 200 && !response.body.isEmpty())
            co_return response.body;
        qCInfo(lcDossier).noquote() << u"[PDF] Image fetch non-200 "_s + QString::number(response.status) + u" for "_s
                + Http::redacted(QUrl(url));
    } catch (const std::exception& e) {
        qCInfo(lcDossier).noquote() << u"[PDF] Image fetch failed for "_s + Http::redacted(QUrl(url)) + u": "_s
                + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

QByteArray PdfService::renderOwnPages(const DossierRequest& request, const QHash<QString, QByteArray>& images)
{
    return DossierPageRenderer::render(request, images);
}

QByteArray PdfService::mergePdfsNow(const QList<QByteArray>& parts)
{
    QTemporaryDir folder(QDir::tempPath() + u"/skyvane-merge-XXXXXX"_s);
    if (!folder.isValid())
        throw AppException(u"Failed to merge PDFs: no temporary folder"_s);
    QStringList written;
    // A path enters `written` only after its write succeeded; whatever else is left goes with the
    // folder when QTemporaryDir is destroyed.
    const auto cleanUp = [&] {
        for (const QString& path : written)
            QFile::remove(path);
    };
    try {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString path = folder.filePath(u"input_"_s + QString::number(i) + u".pdf"_s);
            if (!LocalFile::tryWrite(path, parts.at(i)).isEmpty())
                throw AppException(u"Failed to merge PDFs: cannot write "_s + path);
            written.append(path);
        }
        const QString output = folder.filePath(u"merged_output.pdf"_s);
        QString unavailable;
        const auto merge = PdfMergeLoader::mergePdfs(&unavailable);
        if (!merge)
            throw AppException(u"Failed to merge PDFs: "_s + unavailable);
        // `names` owns the encoded paths that `inputs` points into, so it has to outlive the merge
        // call. The order is that of `parts`, which fixes the page order.
        std::vector<QByteArray> names;
        for (const QString& path : written)
            names.push_back(QFile::encodeName(path));
        std::vector<const char*> inputs;
        for (const QByteArray& name : names)
            inputs.push_back(name.constData());
        char error[1024] = {};
        // The temporaries for the output path and the title live until the end of this full
        // expression, which covers the whole call.
        if (!merge(inputs.data(), int(inputs.size()), QFile::encodeName(output).constData(),
                   DossierPageRenderer::documentTitle().toUtf8().constData(), error, sizeof error))
            throw AppException(u"Failed to merge PDFs: "_s + QString::fromUtf8(error));
        QFile file(output);
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(u"Failed to merge PDFs: cannot read the merged file"_s);
        QByteArray bytes = file.readAll();
        // Closed before the removal, since Windows does not delete a file that is still open.
        file.close();
        QFile::remove(output);
        cleanUp();
        return bytes;
    } catch (...) {
        cleanUp();
        throw;
    }
}

QCoro::Task<QByteArray> PdfService::mergePdfs(QList<QByteArray> parts)
{
    // The exception travels as a value beside the bytes because QtConcurrent carries only
    // QException types across threads unchanged; it is rethrown after the await, so the caller
    // catches the original type.
    QFuture<std::pair<QByteArray, std::exception_ptr>> merged = QtConcurrent::run([parts] {
        try {
            return std::pair(mergePdfsNow(parts), std::exception_ptr());
        } catch (...) {
            return std::pair(QByteArray(), std::current_exception());
        }
    });
    std::pair<QByteArray, std::exception_ptr> result = co_await merged;
    if (result.second)
        std::rethrow_exception(result.second);
    co_return result.first;
}

QCoro::Task<QString> PdfService::generateDossierPdf(DossierRequest request)
{
    // Stays valid across the awaits below because the request is a by-value parameter kept in the
    // coroutine frame.
    const QStringList& options = request.selectedOptions;
    const QStringList urls = DossierPageRenderer::imageUrls(request);
    // QCoro tasks start running when they are created, so the downloads overlap and the waiting
    // lasts about as long as the slowest one, not the sum.
    std::vector<QCoro::Task<std::optional<QByteArray>>> fetches;
    for (const QString& url : urls)
        fetches.push_back(fetchImage(url, m_imageLimit));
    QHash<QString, QByteArray> images;
    for (size_t i = 0; i < fetches.size(); ++i) {
        std::optional<QByteArray> image = co_await std::move(fetches[i]);
        // fetches[i] belongs to urls[i]; an address whose download failed simply has no entry in
        // `images`.
        if (image)
            images.insert(urls.at(qsizetype(i)), *image);
    }

    QList<QByteArray> parts;
    // Empty bytes mean that no page of its own was selected, and such a part must not reach the
    // merge. The order of the appends is the order in the finished file.
    if (QByteArray own = renderOwnPages(request, images); !own.isEmpty())
        parts.append(own);
    if (options.contains(kNavLogStep) && request.navLogBytes)
        parts.append(*request.navLogBytes);
    if (options.contains(kFlightPlanStep) && request.flightPlanBytes)
        parts.append(*request.flightPlanBytes);
    if (options.contains(kBalanceStep) && request.balanceSheetBytes)
        parts.append(*request.balanceSheetBytes);

    // A single part is written unchanged, so the merge module is not needed for it; with no part
    // at all a placeholder document is written.
    QByteArray bytes;
    if (parts.isEmpty())
        bytes = DossierPageRenderer::nothingSelected();
    else if (parts.size() == 1)
        bytes = parts.first();
    else {
        QByteArray merged = co_await mergePdfs(parts);
        bytes = merged;
    }

    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s);
    const QString path = DossierService::dossiersFolder() + u'/' + dossierFileName(request.routeLabel, stamp);
    if (const QString error = LocalFile::tryWrite(path, bytes); !error.isEmpty())
        throw AppException(u"Impossible d'écrire le dossier: "_s + error);
    co_return path;
}
