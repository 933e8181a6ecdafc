// Dossier generation benchmark: one dossier of 3 airports, 4 chart images, 30 NOTAMs and 3
// attached PDFs of 10 pages each, every service on loopback. Prints the whole generation's
// time, and the in-process merge beside the qpdf command line on the same files, as a ratio.
// A measurement only; the exit code is 0 whether the goals are met or not.
#include "AwaitTask.h"
#include "HttpFixtureServer.h"
#include "PdfFixture.h"
#include "wizard/WizardData.h"
#include "dossier/DossierService.h"
#include "dossier/DossierGeneration.h"
#include "dossier/PdfService.h"

#include <QBuffer>
#include "BenchChild.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

using bench::median;

namespace {

// The picture depends on `seed` alone, so each run of the program draws the same four charts.
// Seeds 0 to 3 give background hues 0, 70, 140 and 210, and the line colours shift with the seed
// too, so no two charts share the same bytes.
QByteArray chartImage(int seed)
{
    QImage image(1600, 1100, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 70 % 360, 80, 230));
    QPainter painter(&image);
    // Top ends run right from 0 to 1593 while bottom ends run left from 1600 to 479, so the lines
    // cross and the PNG has more to encode than a flat fill.
    for (int i = 0; i < 60; ++i) {
        painter.setPen(QPen(QColor::fromHsv((seed * 31 + i * 13) % 360, 200, 120), 3));
        painter.drawLine(i * 27, 0, 1600 - i * 19, 1100);
    }
    // Painting ends before the image is read by `save`; the painter's own destructor would run
    // only after that.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already set by the caller is kept. The environment has to be ready before
    // QGuiApplication is constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Paths resolved from HOME land in this folder, which is deleted when `main` returns.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + u"/Documents"_s).toUtf8());
    QGuiApplication app(argc, argv);
    app.setApplicationName(u"Skyvane"_s);
    QCommandLineParser parser;
    parser.addOption({{u"n"_s, u"runs"_s}, u"Measured runs."_s, u"N"_s, u"10"_s});
    parser.process(app);
    // Text that is not a number converts to 0, so "abc" and "-5" both become one measured run and
    // `totals` is never empty.
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());

    HttpFixtureServer checkwx;
    HttpFixtureServer charts;
    const QStringList codes{u"GMMN"_s, u"GMME"_s, u"GMFF"_s};
    // The codes are spliced into the JSON unescaped, so they must hold no quotes or backslashes.
    for (const QString& code : codes) {
        checkwx.addRoute("GET", u"/metar/"_s + code + u"/decoded"_s,
                         HttpFixtureServer::Response().withBody(R"({"data":[{"raw_text":"METAR )" + code.toUtf8()
                                                                + R"( 011200Z 24010KT 9999 FEW030 18/09 Q1018"}]})"));
        checkwx.addRoute("GET", u"/taf/"_s + code + u"/decoded"_s,
                         HttpFixtureServer::Response().withBody(R"({"data":[{"raw_text":"TAF )" + code.toUtf8()
                                                                + R"( 011100Z 0112/0218 24012KT 9999 SCT030 BECMG 0118/0120 VRB03KT"}]})"));
    }
    WizardData wizard;
    wizard.selectedOptions = {u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"Carte WINTEM"_s, u"NOTAMs"_s,
                              u"LOG de Navigation"_s, u"Plan de Vol"_s, u"Masse et Centrage"_s};
    wizard.airportsCsv = codes.join(u',');
    for (int i = 0; i < 4; ++i) {
        const QString path = u"/chart"_s + QString::number(i) + u".png"_s;
        charts.addRoute("GET", path, HttpFixtureServer::Response().withBody(chartImage(i)));
        // Charts 0 and 1 go to the TEMSI list, charts 2 and 3 to the WINTEM list with the hours
        // "02:00" and "03:00".
        if (i < 2)
            wizard.selectedTemsiCharts.append({u"Region "_s + QString::number(i), u"12:00"_s, charts.url(path).toString()});
        else
            wizard.selectedWintemCharts.append({std::nullopt, u"FL 100"_s, u"0"_s + QString::number(i) + u":00"_s,
                                                charts.url(path).toString()});
    }
    for (int i = 0; i < 30; ++i) {
        Notam notam;
        notam.id = notam.title = u"A%1/26"_s.arg(1000 + i);
        // The adjacent literals join before `_s` applies, so `repeated(2)` doubles the whole
        // message and not just its second line.
        notam.text = u"Q) GMMM/QMRLC/IV/NBO/A/000/999/3322N00735W005 A) GMMN B) 2601010600 C) 2601311800 "
                     "E) RWY 17/35 CLSD DUE TO MAINT WORKS. "_s.repeated(2);
        wizard.notams.append(notam);
    }
    wizard.navLogBytes = PdfFixture::numbered(10);
    wizard.flightPlanBytes = PdfFixture::numbered(10);
    wizard.balanceSheetBytes = PdfFixture::numbered(10);

    PdfService pdf(u"0123456789abcdef0123456789abcdef"_s, checkwx.url(u"/"_s).toString());
    QList<double> totals;
    // Counting from 0 through `runs` makes one extra pass: with the default 10, eleven dossiers
    // are generated and ten times kept.
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The weather fetch is inside the timed span, since its result is an input of the
        // generation.
        const OpmetResult opmet = awaitTask(pdf.fetchOpmetsForDebug(codes));
        const QString file = awaitTask(DossierGeneration::generate(wizard, opmet, pdf));
        const double ms = timer.nsecsElapsed() / 1e6;
        if (run > 0)  // the first run warms caches and fonts
            totals.append(ms);
        // Deleted after the time is taken, so the removal is not counted and dossiers do not pile
        // up.
        QFile::remove(file);
    }

    // The merge alone, on the same four parts, beside qpdf.
    DossierRequest request;
    request.selectedOptions = {u"NOTAMs"_s};
    request.notams = wizard.notams;
    // Rendered once, ahead of the loop, so the merge times contain no page rendering. The
    // dereferences rely on the three attachments having been set above.
    const QList<QByteArray> parts{PdfService::renderOwnPages(request, {}), *wizard.navLogBytes,
                                  *wizard.flightPlanBytes, *wizard.balanceSheetBytes};
    QTemporaryDir folder;
    QStringList inputs;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString path = folder.filePath(u"part%1.pdf"_s.arg(i));
        // `file` closes at the end of each iteration, which flushes the part to disk before qpdf
        // opens it.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(parts.at(i));
        inputs.append(path);
    }
    const QString qpdf = QStandardPaths::findExecutable(u"qpdf"_s);
    QList<double> merges;
    QList<double> references;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray merged = PdfService::mergePdfsNow(parts);
        const double ms = timer.nsecsElapsed() / 1e6;
        // An empty result means the merge failed, which is not a missed goal, so the program stops
        // with 1.
        if (merged.isEmpty())
            return 1;
        // Without qpdf the loop ends in its first pass, and the empty `references` then selects
        // the report without a ratio.
        if (qpdf.isEmpty())
            break;
        QProcess process;
        // Restarted just before the launch, so the reference includes process start-up, reading
        // the parts and writing the output, while the in-process merge works from memory.
        timer.restart();
        // `--empty` starts from a document with no pages, and the inputs listed after `--pages`
        // are appended in order up to the closing `--`.
        process.start(qpdf, QStringList{u"--empty"_s, u"--pages"_s} + inputs + QStringList{u"--"_s, folder.filePath(u"out.pdf"_s)});
        process.waitForFinished(30000);
        const double reference = timer.nsecsElapsed() / 1e6;
        // Both times of a pass are kept or dropped together, so the two medians cover the same
        // passes.
        if (run > 0) {
            merges.append(ms);
            references.append(reference);
        }
    }

    const double total = median(totals);
    std::printf("dossier generation (3 airports, 4 charts, 30 NOTAMs, 3 x 10 attached pages): median %.1f ms "
                "over %d runs; goal 500 ms: %s\n", total, runs, total <= 500 ? "met" : "not met");
    if (references.isEmpty()) {
        std::printf("qpdf not found: merge alone median %.1f ms, no ratio\n", median(merges));
        return 0;
    }
    // A ratio of the two medians, not a median of per-pass ratios. With 9 ms against 10 ms it is
    // 0.90 and meets the goal; 12 ms against 10 ms gives 1.20 and misses it.
    const double ratio = median(merges) / median(references);
    std::printf("merge in process: median %.1f ms; qpdf command line: median %.1f ms; ratio %.2f; goal 1.1: %s\n",
                median(merges), median(references), ratio, ratio <= 1.1 ? "met" : "not met");
    return 0;
}
