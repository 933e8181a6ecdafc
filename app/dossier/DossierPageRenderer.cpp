// The page renderer of the dossier: its own pages laid out and painted, the charts put in.
#include "DossierPageRenderer.h"

#include "PdfFlow.h"
#include "PdfMergeLoader.h"
#include "PdfService.h"
#include "core/AppException.h"
#include "platform/AppAssets.h"
#include "platform/LocalFile.h"
#include "wizard/WizardStep.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The step titles are also the option texts that render() and imageUrls() look for in
// selectedOptions, so a title that differs from the stored option leaves its section out.
const QString kOpmetStep = WizardSteps::title(WizardStep::Opmet);
const QString kTemsiStep = WizardSteps::title(WizardStep::Temsi);
const QString kWintemStep = WizardSteps::title(WizardStep::Wintem);
const QString kNotamStep = WizardSteps::title(WizardStep::Notams);
const QString kDocumentTitle = u"Dossier de vol"_s;
// The lines of a text that a page break never parts from its heading.
constexpr int kKeptLines = 2;

// A chart's JPEG, put in the PDF as it came in place of a stand-in image kStandInWidth wide
// and kFirstStandInHeight + its number high.
struct JpegChart {
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int components = 0;
};
constexpr int kStandInWidth = 3;
constexpr int kFirstStandInHeight = 7919;

const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kPink(0xE9, 0x1E, 0x63);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kBand(0xB3, 0xE5, 0xFC);
constexpr double kDefaultMargin = 56.6929;  // 2 cm

struct Fonts {
    QString text;
    QString mono;
};

// The text font and the NOTAM pages' typewriter face, loaded once from the assets.
const Fonts& fonts()
{
    // The lambda runs on the first call and its result stays, so a family name left empty makes
    // each later call throw too, without a second attempt.
    static const Fonts loaded = [] {
        Fonts f;
        f.text = AppAssets::addFont(u":/assets/fonts/Roboto-Regular.ttf"_s);
        AppAssets::addFont(u":/assets/fonts/Roboto-Bold.ttf"_s);
        f.mono = AppAssets::addFont(u":/assets/fonts/DejaVuSansMono.ttf"_s);
        AppAssets::addFont(u":/assets/fonts/DejaVuSansMono-Bold.ttf"_s);
        return f;
    }();
    if (loaded.text.isEmpty() || loaded.mono.isEmpty())
        throw AppException(u"Impossible de charger les polices du dossier."_s);
    return loaded;
}

// Sizes are in pixels, which are points here because setUpA4() sets 72 dots per inch: size 12 is
// 12 points on the page. Pixel sizes also keep measured heights independent of the screen's
// resolution.
QFont font(const QString& family, int size, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(size);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QImage asset(const QString& name)
{
    static QHash<QString, QImage> cache;
    if (!cache.contains(name)) {
        QImage image(u":/assets/"_s + name);
        if (image.isNull())
            throw AppException(u"Impossible de charger assets/"_s + name);
        cache.insert(name, image);
    }
    return cache.value(name);  // the same image each time, so the PDF embeds it once
}

void stretch(QPainter& painter, const QRectF& rect, const QImage& image)
{
    painter.drawImage(rect, image);
}

// Scaled to cover `rect`, the overflow clipped away (the whole image is drawn, so that the
// document keeps one copy of it).
void cover(QPainter& painter, const QRectF& rect, const QImage& image)
{
    // The larger ratio wins, so neither side falls short. A 400 by 400 image on a 100 by 200 area
    // has ratios 0.25 and 0.5: it is drawn 200 by 200, centred, with 50 clipped at the left and at
    // the right.
    const double scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    painter.setClipRect(rect);
    painter.drawImage(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    // Without this, whatever is painted next would be clipped to `rect` as well.
    painter.setClipping(false);
}

QRectF inner(const QRectF& page, double margin)
{
    return page.adjusted(margin, margin, -margin, -margin);
}

// One page with a background covering its margins' area and one centred text.
void messagePage(PdfFlow& flow, const QImage& background, double margin, const QString& text, const QColor& color,
                 double padding = 0)
{
    flow.beginSection({QMarginsF(margin, margin, margin, margin), [&](QPainter& painter, const QRectF& page) {
                           const QRectF area = inner(page, margin);
                           cover(painter, area, background);
                           painter.setFont(font(fonts().text, 12));
                           painter.setPen(color);
                           painter.drawText(area.adjusted(padding, padding, -padding, -padding),
                                            Qt::AlignCenter | Qt::TextWordWrap, text);
                       }});
}

// Lays out one kind of report, `kind` being both the key into each airport's data and the word
// used in the messages. The entries are collected first, because the title can be kept with what
// follows it only once the first entry is known.
void opmetPart(PdfFlow& flow, const OpmetResult& opmet, const QStringList& codes, const QString& kind,
               const QString& title)
{
    const Fonts& f = fonts();
    const PdfFlow::Span heading{title, font(f.text, 12), kPink};
    struct Entry {
        QString code;
        PdfFlow::Span text;
        bool isReport;
    };
    QList<Entry> entries;
    for (const QString& code : codes) {
        const QString report = opmet.data.value(code).value(kind);
        QStringList failed;
        // A failure that begins with "METAR for " shows up in the METAR part only, one that begins
        // with "OPMET " in both parts.
        for (const QString& failure : opmet.failures.value(code))
            if (failure.startsWith(kind + u" for "_s) || failure.startsWith(u"OPMET "_s))
                failed.append(failure);
        if (report.isEmpty() && failed.isEmpty())
            continue;
        // A report hides the failures of its airport; they are shown, in red, only where there is
        // no report.
        entries.append({code,
                        !report.isEmpty() ? PdfFlow::Span{report, font(f.text, 11), Qt::black}
                                          : PdfFlow::Span{failed.join(u'\n'), font(f.text, 11), kRed},
                        !report.isEmpty()});
    }
    // Looks for reports, not entries: when the entries are all failures, their red texts are still
    // followed by the grey line saying that no data is available.
    const bool any = std::any_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.isReport; });
    const PdfFlow::Span none{u"No "_s + kind + u" data available for the selected airports."_s, font(f.text, 11), kGrey};
    // An airport's code with the first lines of its report.
    const auto entryStart = [&](qsizetype i) {
        return flow.height({{entries[i].code, font(f.text, 11, true), kBlue}}) + 5
               + flow.height({entries[i].text}, 0, kKeptLines);
    };
    // The part's title with what comes first under it.
    flow.keepTogether(flow.height({heading}) + 0.5 + 15 + (entries.isEmpty() ? flow.height({none}) : entryStart(0)));
    // The 0.5 and 15 in the height above stand for this rule and gap, as the 5 in entryStart does
    // for the gap under a code. They must change together, or the measured block no longer matches
    // what is laid out.
    flow.paragraph({heading});
    flow.rule(0.5, Qt::black);
    flow.gap(15);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        flow.keepTogether(entryStart(i));
        flow.paragraph({{entries[i].code, font(f.text, 11, true), kBlue}});
        flow.gap(5);
        flow.paragraph({entries[i].text});
        flow.gap(15);
    }
    if (!any)
        flow.paragraph({none}, Qt::AlignHCenter);
}

void opmetSection(PdfFlow& flow, const DossierRequest& request)
{
    const QImage back = asset(u"back.jpg"_s);
    if (request.opmet.error) {
        messagePage(flow, back, kDefaultMargin, u"Failed to load OPMET data:\n"_s + *request.opmet.error, kRed, 40);
        return;
    }
    // Left, top, right, bottom: the text starts 120 points down, while the background fills the
    // page to its edges. The callback holds its own copy of the image.
    flow.beginSection({QMarginsF(30, 120, 30, 30),
                       [back](QPainter& painter, const QRectF& page) { stretch(painter, page, back); }});
    const Fonts& f = fonts();
    const auto line = [&](const QString& label, const QString& value) {
        flow.paragraph({{label, font(f.text, 11, true), kBlue}, {value, font(f.text, 11), Qt::black}});
    };
    line(u"Dossier de vol : "_s, request.routeLabel + u" via : ("_s + request.enRouteText + u")"_s);
    flow.gap(5);
    line(u"Catégorie       : "_s, u"NATIONAL"_s);
    flow.gap(5);
    line(u"Date de production : "_s, request.productionDateText);
    flow.gap(20);
    flow.banner({u"MESSAGES OPMETS"_s, font(f.text, 12), Qt::black}, kBand, 20, 5);
    flow.gap(20);
    const QStringList codes = PdfService::normalizeIcaos(request.airportsCsv);
    opmetPart(flow, request.opmet, codes, u"METAR"_s, u"Message METAR(+SPECI)"_s);
    flow.gap(20);
    opmetPart(flow, request.opmet, codes, u"TAF"_s, u"Message TAF LONG"_s);
}

// A JPEG that a PDF can hold as it is: its size and colour components (grey or RGB), read
// from its frame header.
std::optional<JpegChart> embeddableJpeg(const QByteArray& bytes)
{
    const auto byte = [&](qsizetype at) { return quint8(bytes.at(at)); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    // Walks the segments that follow the two-byte start marker. Each has 0xFF, a marker and a
    // two-byte length that counts itself but not the marker: a segment at 2 with length 16 puts
    // the next one at 2 + 2 + 16 = 20.
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xFF)
            return std::nullopt;
        const quint8 marker = byte(at + 1);
        // 0xFF may be repeated as filling before a marker, so one byte is skipped and the next
        // position tried.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const qsizetype length = (byte(at + 2) << 8) | byte(at + 3);
        // Frame headers lie in the range 0xC0 to 0xCF, but 0xC4, 0xC8 and 0xCC in that range are
        // not frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // A length of 8 reaches just past the component count, so the reads up to at + 9 stay
            // inside the data.
            if (length < 8 || at + 2 + length > bytes.size())
                return std::nullopt;
            const int height = (byte(at + 5) << 8) | byte(at + 6);
            const int width = (byte(at + 7) << 8) | byte(at + 8);
            const int components = byte(at + 9);
            // Baseline, extended or progressive Huffman coding, 8 bits.
            if (marker > 0xC2 || byte(at + 4) != 8 || width == 0 || height == 0 || (components != 1 && components != 3))
                return std::nullopt;
            return JpegChart{bytes, width, height, components};
        }
        // At the end marker or the start of the scan there is no frame header left to find. A
        // length below 2 would not even cover its own two bytes.
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

void chartSection(PdfFlow& flow, const QStringList& urls, const QHash<QString, QByteArray>& images,
                  const QString& kind, QList<JpegChart>& embedded)
{
    const QImage back = asset(u"back.jpg"_s);
    if (urls.isEmpty()) {
        messagePage(flow, back, kDefaultMargin, u"No "_s + kind + u" charts selected."_s, Qt::black);
        return;
    }
    for (const QString& url : urls) {
        // An address without bytes and bytes that do not decode both leave `chart` null, and the
        // page then shows the red failure text.
        QImage chart;
        if (images.contains(url))
            chart = QImage::fromData(images.value(url));
        // A JPEG goes in as it came: a small stand-in is drawn in its place and replaced by it.
        const QSizeF shape = chart.size();
        const std::optional<JpegChart> jpeg = chart.isNull() ? std::nullopt : embeddableJpeg(images.value(url));
        // The header must agree with the decoder about the size, because the page is laid out with
        // the decoded shape while the file itself ends up in it. Charts that fail this test are
        // drawn from the decoded image.
        if (jpeg && jpeg->width == chart.width() && jpeg->height == chart.height()) {
            // The height is taken before the append, so that it carries the index this chart is
            // about to get.
            chart = QImage(kStandInWidth, kFirstStandInHeight + int(embedded.size()), QImage::Format_RGB32);
            chart.fill(QColor(200, 30, 60));
            embedded.append(*jpeg);
        }
        flow.beginSection({QMarginsF(), [&](QPainter& painter, const QRectF& page) {
                               stretch(painter, page, back);
                               if (chart.isNull()) {
                                   painter.setFont(font(fonts().text, 12));
                                   painter.setPen(kRed);
                                   painter.drawText(page, Qt::AlignCenter, u"Failed to load "_s + kind + u" image"_s);
                                   return;
                               }
                               const QSizeF size = shape.scaled(page.size(), Qt::KeepAspectRatio);
                               painter.drawImage(QRectF(page.center() - QPointF(size.width() / 2, size.height() / 2), size),
                                                 chart);
                           }});
    }
}

void notamSection(PdfFlow& flow, const QList<Notam>& notams)
{
    const QImage faa = asset(u"faaback.jpg"_s);
    if (notams.isEmpty()) {
        messagePage(flow, asset(u"back.jpg"_s), 40, u"No NOTAMs available for the selected airports."_s, Qt::black);
        return;
    }
    const Fonts& f = fonts();
    const QString time = QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    const QFont footerFont = font(f.mono, 10);
    // A line of 1, a gap of 5, then one line of text. The lower margin of the section adds 40 and
    // another 5, so the flowing text stops 5 points above the footer's line.
    const double footerHeight = 1 + 5 + QFontMetricsF(footerFont).height();
    // The callback copies what it uses, the time included, so the footer reads the same on each
    // page of the section. The background area is 40 in from the edges, and the text starts 80
    // below its top.
    flow.beginSection({QMarginsF(40, 40 + 80, 40, 40 + footerHeight + 5), [=](QPainter& painter, const QRectF& page) {
                           const QRectF area = inner(page, 40);
                           cover(painter, area, faa);
                           const double top = area.bottom() - footerHeight;
                           painter.setPen(QPen(Qt::black, 1));
                           painter.drawLine(QPointF(area.left(), top + 0.5), QPointF(area.right(), top + 0.5));
                           painter.setFont(footerFont);
                           painter.drawText(QRectF(area.left(), top + 6, area.width(), footerHeight - 6), Qt::AlignHCenter,
                                            u"PDF generated by Federal NOTAM Systems on: "_s + time + u" UTC"_s);
                       }});
    for (qsizetype i = 0; i < notams.size(); ++i) {
        const Notam& notam = notams.at(i);
        const PdfFlow::Span title{notam.title, font(f.mono, 11, true), Qt::black};
        const PdfFlow::Span body{PdfService::notamBody(notam.text), font(f.mono, 11), Qt::black};
        // The title with the first lines of the text; a text that goes on over a page break
        // has its title again at the top of the next page.
        flow.keepTogether(flow.height({title}, 450) + 5 + flow.height({body}, 450, kKeptLines));
        // The heights above were measured with the same 450; another value here would wrap the
        // lines differently from the measurement.
        flow.paragraph({title}, Qt::AlignLeft, 450);
        flow.gap(5);
        flow.paragraph({body}, Qt::AlignLeft, 450, 0, [&] {
            flow.paragraph({title}, Qt::AlignLeft, 450);
            flow.gap(5);
        });
        flow.gap(10);
        if (i + 1 < notams.size()) {
            flow.gap(10);
            flow.rule(1, Qt::black, Qt::DotLine);
            flow.gap(10);
        }
    }
}

// A4 pages in points, with these margins.
void setUpA4(QPdfWriter& writer, const QMarginsF& margins)
{
    // At this resolution one device unit is one point, which the fixed margins, gaps and font
    // sizes count on.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(margins, QPageLayout::Point);
}

QStringList urlsOf(const auto& charts)
{
    QStringList urls;
    for (const auto& chart : charts)
        urls.append(chart.imageUrl);
    return urls;
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    return LocalFile::tryWrite(path, bytes).isEmpty();
}

// Puts the charts' JPEG files into the PDF as they came, in place of their stand-ins.
QByteArray embedJpegs(const QByteArray& pdf, const QList<JpegChart>& charts)
{
    // The folder and its files go when `folder` leaves scope, on a throw as well, so the result is
    // read into memory before the return.
    QTemporaryDir folder(QDir::tempPath() + u"/skyvane-jpeg-XXXXXX"_s);
    const QString input = folder.filePath(u"own.pdf"_s);
    const QString output = folder.filePath(u"own_jpeg.pdf"_s);
    if (!folder.isValid() || !writeWhole(input, pdf))
        throw AppException(u"Les cartes n'ont pas pu être ajoutées: pas de dossier temporaire"_s);
    std::vector<QByteArray> names;
    std::vector<int> widths, heights, components;
    for (qsizetype i = 0; i < charts.size(); ++i) {
        const QString path = folder.filePath(u"chart_"_s + QString::number(i) + u".jpg"_s);
        if (!writeWhole(path, charts[i].bytes))
            throw AppException(u"Les cartes n'ont pas pu être ajoutées: "_s + path);
        names.push_back(QFile::encodeName(path));
        widths.push_back(charts[i].width);
        heights.push_back(charts[i].height);
        components.push_back(charts[i].components);
    }
    // `jpegs` points into the strings that `names` owns, so `names` is complete before the first
    // pointer is taken and must stay unchanged until the embed call is over.
    std::vector<const char*> jpegs;
    for (const QByteArray& name : names)
        jpegs.push_back(name.constData());
    QString unavailable;
    const auto embed = PdfMergeLoader::embedJpegs(&unavailable);
    if (!embed)
        throw AppException(u"Les cartes n'ont pas pu être ajoutées: "_s + unavailable);
    char error[1024] = {};
    if (!embed(QFile::encodeName(input).constData(), QFile::encodeName(output).constData(), kStandInWidth,
               kFirstStandInHeight, jpegs.data(), widths.data(), heights.data(), components.data(), int(charts.size()),
               error, sizeof error))
        throw AppException(u"Les cartes n'ont pas pu être ajoutées: "_s + QString::fromUtf8(error));
    // readWhole() gives empty bytes for a file that cannot be opened too, so both cases end in the
    // exception below, even after the embed call reported success.
    const QByteArray bytes = readWhole(output);
    if (bytes.isEmpty())
        throw AppException(u"Les cartes n'ont pas pu être ajoutées: le fichier est vide"_s);
    return bytes;
}

} // namespace

QString DossierPageRenderer::documentTitle()
{
    return kDocumentTitle;
}

// These are the addresses whose bytes render() expects in its map, where chartSection() looks them
// up by the same text. TEMSI with A and B and WINTEM with B give A, B; both sections still show B.
QStringList DossierPageRenderer::imageUrls(const DossierRequest& request)
{
    const QStringList& options = request.selectedOptions;
    QStringList urls;
    if (options.contains(kTemsiStep))
        urls += urlsOf(request.temsiCharts);
    if (options.contains(kWintemStep))
        urls += urlsOf(request.wintemCharts);
    urls.removeDuplicates();
    return urls;
}

QByteArray DossierPageRenderer::render(const DossierRequest& request, const QHash<QString, QByteArray>& images)
{
    const QStringList& options = request.selectedOptions;
    const bool opmet = options.contains(kOpmetStep);
    const bool temsi = options.contains(kTemsiStep);
    const bool wintem = options.contains(kWintemStep);
    const bool notams = options.contains(kNotamStep);
    if (!opmet && !temsi && !wintem && !notams)
        return {};
    // Loads what the selected pages need before the PDF is begun, so that a missing font or image
    // throws here and not halfway through the pages. Later calls get the cached ones.
    fonts();
    asset(u"back.jpg"_s);
    if (notams)
        asset(u"faaback.jpg"_s);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The writer has no margins of its own: each section brings its own, and backgrounds can reach
    // the edges.
    setUpA4(writer, QMarginsF());
    writer.setCreator(u"Skyvane"_s);
    writer.setTitle(kDocumentTitle);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PdfFlow flow(writer, painter);
    if (opmet)
        opmetSection(flow, request);
    QList<JpegChart> embedded;
    if (temsi)
        chartSection(flow, urlsOf(request.temsiCharts), images, u"TEMSI"_s, embedded);
    if (wintem)
        chartSection(flow, urlsOf(request.wintemCharts), images, u"WINTEM"_s, embedded);
    if (notams)
        notamSection(flow, request.notams);
    // Ending the painter completes the PDF in `bytes`; read earlier, it would lack its closing
    // part.
    painter.end();
    return embedded.isEmpty() ? bytes : embedJpegs(bytes, embedded);
}

QByteArray DossierPageRenderer::nothingSelected()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    setUpA4(writer, QMarginsF(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin));
    QPainter painter(&writer);
    // The writer's margins already shift the origin, so the rectangle starts at 0, 0 and takes
    // just the size of the printable area.
    painter.drawText(QRectF(QPointF(0, 0), writer.pageLayout().paintRectPoints().size()), Qt::AlignCenter,
                     u"Aucun contenu sélèctionné."_s);
    painter.end();
    return bytes;
}
