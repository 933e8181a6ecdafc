// PDF viewer benchmark: a document of 30, 300 or 1,000 pages (or as asked) served on loopback.
//   first page shown: fetch + open + first page rendered and drawn, in AdPdfViewer;
//   search: a word present on every page, from the start of the search to its last match;
//   repeated search: the same search again after a reset, answered from the text kept;
// beside the same work done by poppler on the same file: `pdftoppm -r 96 -f 1 -l 1` (PPM, no
// PNG encoding) for the first page, `pdftotext | grep -c` for the search. It prints the ratios
// of the medians last. A measurement only: it exits 0 whether the goals are met or not.
#include "core/AppMain.h"
#include "HttpFixtureServer.h"
#include "pdf/PdfPageView.h"
#include "pdf/PdfTextSearcher.h"
#include "PdfFixture.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The same word goes into the shell pipeline for poppler, so both sides look for one thing. It
// must stay a word of the sentence makeDocument writes, or both searches would time a hunt that
// finds nothing.
const QString kWord = u"altimeter"_s;
// This goal and the next are ratios to poppler's median, where 1.0 means as fast as poppler and
// 0.8 means a fifth less time.
constexpr double kFirstPageGoal = 1.0;
constexpr double kSearchGoal = 0.8;
// An absolute limit in milliseconds, unlike the two ratios above.
constexpr double kRepeatedGoalMs = 10;

// Samples of one step in milliseconds, in run order. The median, minimum and maximum of an empty
// series are 0, so a caller has to tell "no sample" from "no time" by looking at the list.
struct Stats {
    QList<double> ms;
    void add(double v) { ms.append(v); }
    double median() const
    {
        // Sorts a copy, which leaves the samples in run order. With an even count the two middle
        // values are averaged: 10, 40, 20, 30 sorts to 10, 20, 30, 40 and gives (20 + 30) / 2 =
        // 25.
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.size() % 2 ? s.at(s.size() / 2) : (s.at(s.size() / 2 - 1) + s.at(s.size() / 2)) / 2;
    }
    double min() const { return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void print(const char* label, const Stats& s)
{
    // Without this test an empty series would print as 0.0 ms and read as an instant step.
    if (s.ms.isEmpty()) {
        std::printf("  %-44s %s\n", label, "not measured");
        return;
    }
    std::printf("  %-44s median %8.1f ms   min %8.1f   max %8.1f\n", label, s.median(), s.min(), s.max());
}

// Runs the event loop until `done` holds, or gives up after `timeoutMs`.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // handling an event. The timeout is looked at between batches of events, so a slow handler can
    // overrun it.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

QByteArray makeDocument(int pages)
{
    // One list of extra lines per page, with the search word once in each: entry 0 speaks of page
    // 1, entry 29 of page 30.
    QList<QStringList> extra;
    for (int i = 1; i <= pages; ++i)
        extra << QStringList{u"Set the altimeter to QNH before page %1 ends."_s.arg(i)};
    return PdfFixture::numbered(pages, extra);
}

// Medians in milliseconds for one document. A page count of 0 marks a measurement that was given
// up, and main stops on it. A poppler time of 0 means that the tool was not found, and main then
// skips the division.
struct Result {
    int pages = 0;
    double firstPage = 0, pdftoppm = 0, search = 0, repeated = 0, pdftotext = 0;
};


// One document of `pages` pages, `runs` times each step after one warm-up.
Result measure(int pages, int runs, const QString& folder)
{
    const QByteArray pdf = makeDocument(pages);
    const QString path = folder + u"/bench-%1.pdf"_s.arg(pages);
    {
        // The block closes the file, and so flushes it, before poppler opens it by path. The
        // server below hands out the same bytes, so both sides work on an identical document.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
    }
    HttpFixtureServer server;
    server.addRoute("GET", u"/bench.pdf"_s, HttpFixtureServer::Response().withBody(pdf));
    std::printf("\n%d pages, %.1f MB, served on %s; %d runs each\n", pages, pdf.size() / 1048576.0,
                qPrintable(server.url(u"/bench.pdf"_s).toString()), runs);
    std::fflush(stdout);

    Stats firstPage, search, repeated;
    int matches = 0;
    // The bound is inclusive because run 0 is thrown away: 5 runs make 6 passes and 5 samples.
    for (int run = 0; run <= runs; ++run) {  // run 0 warms up
        // Each pass gets its own window, engine and viewer, so no QML object of the previous pass
        // is reused.
        QQuickView view;
        AppMain::prepareEngine(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 720);
        view.show();
        // The window is exposed before the clock starts, which keeps the platform's window setup
        // out of the first page time.
        waitFor([&] { return view.isExposed(); }, 5000);

        // From here the time covers compiling the small QML document, creating the viewer,
        // fetching, opening, rendering and the frame that shows the result.
        QElapsedTimer clock;
        clock.start();
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Skyvane\nAdPdfViewer {}\n", QUrl(u"qrc:/qt/qml/Skyvane/Bench.qml"_s));
        // The address is passed as an initial property, so it is already set when the viewer's
        // component completes.
        auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{u"sourceUri"_s, server.url(u"/bench.pdf"_s)}}));
        if (!root) {
            std::fprintf(stderr, "cannot create the viewer: %s\n", qPrintable(component.errorString()));
            return {};
        }
        view.setContent(component.url(), &component, root);
        auto* pageView = root->findChild<PdfPageView*>();
        bool rendered = false, shown = false;
        // Latches once page index 0, the first page, has been rendered; other pages leave the flag
        // as it is.
        QObject::connect(pageView, &PdfPageView::pageRendered, &view, [&](int page) { rendered = rendered || page == 0; });
        // A frame counts once the first page is rendered, so frames of the still empty viewer do
        // not stop the clock. Qt Quick may emit frameSwapped on its render thread; the queued
        // connection runs the lambda on the view's thread, where the flags are also read.
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { shown = shown || rendered; }, Qt::QueuedConnection);
        // A failed document ends the wait at once instead of using up the two minutes, so the
        // status has to be checked again afterwards to tell failure from success.
        if (!waitFor([&] { return shown || pageView->status() == PdfViewerController::Status::Failed; })) {
            std::fprintf(stderr, "the first page never came\n");
            return {};
        }
        if (pageView->status() == PdfViewerController::Status::Failed) {
            std::fprintf(stderr, "the document failed: %s\n", qPrintable(pageView->errorMessage()));
            return {};
        }
        const double shownMs = clock.nsecsElapsed() / 1e6;

        // The searcher works on the controller of the page view, whose document is already open,
        // so fetching and opening are not part of the search time.
        PdfTextSearcher searcher(pageView->controller());
        bool finished = false;
        QObject::connect(&searcher, &PdfTextSearcher::finished, &view, [&] { finished = true; });
        clock.restart();
        searcher.startTextSearch(kWord);
        waitFor([&] { return finished; });
        const double searchMs = clock.nsecsElapsed() / 1e6;
        matches = searcher.matchCount();
        // As a user who clears the field and types the word again.
        searcher.resetTextSearch();
        // Must be cleared before the second search starts. Left true from the first one, it would
        // end the wait at once and record almost no time.
        finished = false;
        clock.restart();
        searcher.startTextSearch(kWord);
        waitFor([&] { return finished; });
        const double repeatedMs = clock.nsecsElapsed() / 1e6;
        // A differing count means that the two times do not describe the same work; it is
        // reported, and the run is still kept.
        if (searcher.matchCount() != matches)
            std::fprintf(stderr, "the repeated search found %d matches, the first %d\n", searcher.matchCount(), matches);
        if (run > 0) {
            firstPage.add(shownMs);
            search.add(searchMs);
            repeated.add(repeatedMs);
        }
    }

    // Both series stay empty when their tool is missing, and their medians are then 0.
    Stats extract, render;
    int popplerMatches = -1;
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    // The pipeline as a user would type it; the word is plain letters, the path our own.
    const QString pipeline = u"'%1' -enc UTF-8 '%2' - | grep -c -i '%3'"_s.arg(pdftotext, path, kWord);
    // An empty path means that the tool is not installed, and the loop body never runs.
    for (int run = 0; run <= runs && !pdftotext.isEmpty(); ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        // The measured time includes starting the shell and both programs. grep -c counts matching
        // lines, not occurrences, so a line with the word twice adds one.
        process.start(u"/bin/sh"_s, {u"-c"_s, pipeline});
        process.waitForFinished(120000);
        const double ms = clock.nsecsElapsed() / 1e6;
        popplerMatches = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toInt();
        if (run > 0)
            extract.add(ms);
    }
    for (int run = 0; run <= runs && !pdftoppm.isEmpty(); ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        // The picture goes into the temporary folder under the same prefix each time, so runs do
        // not pile up files.
        process.start(pdftoppm, {u"-r"_s, u"96"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, folder + u"/first"_s});
        process.waitForFinished(120000);
        if (run > 0)
            render.add(clock.nsecsElapsed() / 1e6);
    }

    std::printf("  Skyvane (AdPdfViewer: QtPdf draws, poppler reads the text)\n");
    print("first page shown (fetch + open + render)", firstPage);
    print(qPrintable(u"search \"%1\" to the last match (%2 found)"_s.arg(kWord).arg(matches)), search);
    print("the same search again, after a reset", repeated);
    std::printf("  poppler on the same file\n");
    if (pdftoppm.isEmpty())
        std::printf("  pdftoppm not found\n");
    else
        print("pdftoppm -r 96 -f 1 -l 1 (PPM)", render);
    if (pdftotext.isEmpty())
        std::printf("  pdftotext not found\n");
    else
        print(qPrintable(u"pdftotext | grep -c -i (%1 lines)"_s.arg(popplerMatches)), extract);
    std::fflush(stdout);
    return Result{pages, firstPage.median(), render.median(), search.median(), repeated.median(), extract.median()};
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is built, which picks the platform then. A value given
    // by the caller wins, so the benchmark can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application so that it is destroyed after it: the folder serves as the
    // home for as long as the application lives.
    QTemporaryDir home;
    home.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_PDF_KEEP"));  // set: keep the PDFs to look at
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    app.setApplicationName(u"Skyvane"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOption({u"n"_s, u"runs"_s}, u"Measured runs of each (default 5)."_s, u"N"_s, u"5"_s);
    QCommandLineOption pagesOption({u"p"_s, u"pages"_s}, u"Page counts, comma-separated (default 30,300,1000)."_s,
                                   u"N[,N...]"_s, u"30,300,1000"_s);
    parser.addOption(runsOption);
    parser.addOption(pagesOption);
    parser.process(app);
    // Text that is not a number converts to 0 and is raised to 1, so there is at least one
    // measured run.
    const int runs = qMax(1, parser.value(runsOption).toInt());
    // Entries that are not positive numbers are dropped: "30,x,,300" gives 30 and 300. If nothing
    // is left, showHelp prints the usage and ends the program with code 2.
    QList<int> counts;
    for (const QString& item : parser.value(pagesOption).split(u',', Qt::SkipEmptyParts))
        if (const int n = item.trimmed().toInt(); n > 0)
            counts << n;
    if (counts.isEmpty())
        parser.showHelp(2);

    std::printf("PDF viewer benchmark: first page shown and a search, beside poppler\n");
    AppMain::loadFonts(true);
    QList<Result> results;
    for (int pages : counts) {
        const Result result = measure(pages, runs, home.path());
        if (result.pages == 0)
            return 0;
        results << result;
    }

    std::printf("\n  goals: first page within %.1fx pdftoppm, search within %.1fx pdftotext | grep (300 pages and more),"
                " the same search again within %.0f ms\n",
                kFirstPageGoal, kSearchGoal, kRepeatedGoalMs);
    for (const Result& r : results) {
        // A ratio below 1 means faster than poppler: 45 ms against 60 ms gives 0.75. The search
        // ratio is printed for short documents too, but judged from 300 pages on.
        const double first = r.pdftoppm > 0 ? r.firstPage / r.pdftoppm : 0;
        const double search = r.pdftotext > 0 ? r.search / r.pdftotext : 0;
        // For information; the repeated search is judged by its milliseconds, not by this ratio.
        const double again = r.pdftotext > 0 ? r.repeated / r.pdftotext : 0;
        std::printf("  %5d pages: first page / pdftoppm %.2f (%s)   search / (pdftotext | grep) %.2f (%s)"
                    "   again %.1f ms = %.3f of pdftotext | grep (%s)\n",
                    r.pages, first, first <= kFirstPageGoal ? "met" : "NOT met", search,
                    r.pages < 300 ? "no goal" : search <= kSearchGoal ? "met" : "NOT met", r.repeated, again,
                    r.repeated <= kRepeatedGoalMs ? "met" : "NOT met");
    }
    return 0;
}
