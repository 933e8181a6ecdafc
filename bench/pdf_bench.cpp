// PDF viewer benchmark: a 300-page document served on loopback.
//   first page shown: fetch + open + first page rendered and drawn, in AdPdfViewer;
//   search: a word present on every page, from the start of the search to its last match;
// beside the same work done by poppler's pdftotext on the same file (text extraction, then
// finding the word in the extracted text), and pdftoppm rendering the first page.
// A measurement only: it prints the numbers and exits 0.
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

constexpr int kPages = 300;
const QString kWord = u"altimeter"_s;

struct Stats {
    QList<double> ms;
    void add(double v) { ms.append(v); }
    double median() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.size() % 2 ? s.at(s.size() / 2) : (s.at(s.size() / 2 - 1) + s.at(s.size() / 2)) / 2;
    }
    double min() const { return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void print(const char* label, const Stats& s)
{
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
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

QByteArray makeDocument()
{
    QList<QStringList> extra;
    for (int i = 1; i <= kPages; ++i)
        extra << QStringList{u"Set the altimeter to QNH before page %1 ends."_s.arg(i)};
    return PdfFixture::numbered(kPages, extra);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    home.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_PDF_KEEP"));  // set: keep bench.pdf to look at
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    app.setApplicationName(u"Skyvane"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOption({u"n"_s, u"runs"_s}, u"Measured runs of each (default 5)."_s, u"N"_s, u"5"_s);
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = qMax(1, parser.value(runsOption).toInt());

    const QByteArray pdf = makeDocument();
    const QString path = home.filePath(u"bench.pdf"_s);
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
    }
    HttpFixtureServer server;
    server.addRoute("GET", u"/bench.pdf"_s, HttpFixtureServer::Response().withBody(pdf));
    std::printf("PDF viewer benchmark: %d pages, %.1f MB, served on %s; %d runs each\n", kPages, pdf.size() / 1048576.0,
                qPrintable(server.url(u"/bench.pdf"_s).toString()), runs);

    AppMain::loadFonts(true);
    Stats firstPage, search;
    int matches = 0;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms up
        QQuickView view;
        AppMain::prepareEngine(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 720);
        view.show();
        waitFor([&] { return view.isExposed(); }, 5000);

        QElapsedTimer clock;
        clock.start();
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Skyvane\nAdPdfViewer {}\n", QUrl(u"qrc:/qt/qml/Skyvane/Bench.qml"_s));
        auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{u"sourceUri"_s, server.url(u"/bench.pdf"_s)}}));
        if (!root) {
            std::fprintf(stderr, "cannot create the viewer: %s\n", qPrintable(component.errorString()));
            return 0;
        }
        view.setContent(component.url(), &component, root);
        auto* pages = root->findChild<PdfPageView*>();
        bool rendered = false, shown = false;
        QObject::connect(pages, &PdfPageView::pageRendered, &view, [&](int page) { rendered = rendered || page == 0; });
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { shown = shown || rendered; }, Qt::QueuedConnection);
        if (!waitFor([&] { return shown || pages->status() == PdfViewerController::Status::Failed; })) {
            std::fprintf(stderr, "the first page never came\n");
            return 0;
        }
        if (pages->status() == PdfViewerController::Status::Failed) {
            std::fprintf(stderr, "the document failed: %s\n", qPrintable(pages->errorMessage()));
            return 0;
        }
        const double shownMs = clock.nsecsElapsed() / 1e6;

        PdfTextSearcher searcher(pages->controller());
        bool finished = false;
        QObject::connect(&searcher, &PdfTextSearcher::finished, &view, [&] { finished = true; });
        clock.restart();
        searcher.startTextSearch(kWord);
        waitFor([&] { return finished; });
        const double searchMs = clock.nsecsElapsed() / 1e6;
        matches = searcher.matchCount();
        if (run > 0) {
            firstPage.add(shownMs);
            search.add(searchMs);
        }
    }

    Stats extract, find, both, render;
    int popplerMatches = -1;
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    for (int run = 0; run <= runs && !pdftotext.isEmpty(); ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.start(pdftotext, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
        process.waitForFinished(120000);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        const double extractMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        popplerMatches = int(PdfTextSearcher::findAll(text, kWord).size());
        const double findMs = clock.nsecsElapsed() / 1e6;
        if (run > 0) {
            extract.add(extractMs);
            find.add(findMs);
            both.add(extractMs + findMs);
        }
    }
    for (int run = 0; run <= runs && !pdftoppm.isEmpty(); ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.start(pdftoppm, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-r"_s, u"150"_s, u"-png"_s, path,
                                 home.filePath(u"first"_s)});
        process.waitForFinished(120000);
        if (run > 0)
            render.add(clock.nsecsElapsed() / 1e6);
    }

    std::printf("\nSkyvane (AdPdfViewer, QtPdf)\n");
    print("first page shown (fetch + open + render)", firstPage);
    print(qPrintable(u"search \"%1\" to the last match (%2 found)"_s.arg(kWord).arg(matches)), search);
    std::printf("\npoppler on the same file\n");
    if (pdftotext.isEmpty()) {
        std::printf("  pdftotext not found\n");
    } else {
        print("pdftotext: extract the text", extract);
        print(qPrintable(u"find \"%1\" in the text (%2 found)"_s.arg(kWord).arg(popplerMatches)), find);
        print("pdftotext + find", both);
    }
    if (pdftoppm.isEmpty())
        std::printf("  pdftoppm not found\n");
    else
        print("pdftoppm: first page at 150 dpi", render);
    if (!search.ms.isEmpty() && !both.ms.isEmpty())
        std::printf("\nsearch / (pdftotext + find): %.2fx   (the search also locates the matches on screen)\n",
                    search.median() / both.median());
    return 0;
}
