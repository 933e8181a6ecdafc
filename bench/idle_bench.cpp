// Idle benchmark: the CPU time and the frames the Skyvane program spends over a still stretch at
// the home hub and at the briefing page, signed in, in a window on an Xvfb display of its own,
// beside the minimal window showing the same pulsing emoji as the home title, alone and over the
// program's background picture, and at two pages whose ring turns: the PDF viewer waiting for a
// server that never answers and the video player loading from one. The program runs as the
// journeys run it (a fresh home, signed up through the local cloud, driven by accessible names). CPU is the child's own user + system time from /proc/<pid>/stat; frames are counted
// from the render loop's log. A measurement only: it exits 0 whether the goals are met or not.
#include "BenchChild.h"
#include "JourneyProgram.h"
#include "navigation/Pages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kHubGoal = 1.5;          // × the minimal window with the same pulse
constexpr double kHubCoreGoal = 35.0;     // % of one core
constexpr double kBriefingCoreGoal = 2.0; // % of one core
constexpr double kRingCoreGoal = 10.0;    // % of one core
constexpr int kSettleMs = 2000;
// A page whose ring turns never settles; it is measured this long after it opens. The player
// gives up loading after 15 s, so a ring's stretch is at most 13 s.
constexpr int kRingSettleMs = 1000;

// The frames the render loop logged: the basic loop's "Frame rendered with", the threaded
// loop's "frame rendered in".
int frameLines(const QString& output)
{
    int frames = 0;
    for (const QStringView line : QStringView(output).split(u'\n'))
        frames += line.startsWith(u"qt.scenegraph.time.renderloop") && line.contains(u"rendered", Qt::CaseInsensitive)
                      ? 1
                      : 0;
    return frames;
}

struct Idle {
    double cpu = -1; // seconds of CPU over the stretch
    int frames = -1;
};

// Waits `kSettleMs`, then measures `seconds` of idle. The stretch is announced on stderr with
// the process id, so that a profiler can be attached to the same stretch.
template<typename Output>
Idle measure(const char* place, qint64 pid, Output output, int seconds, int settleMs = kSettleMs)
{
    QTest::qWait(settleMs);
    std::fprintf(stderr, "measuring %s: pid %lld, %d s\n", place, static_cast<long long>(pid), seconds);
    const double cpu0 = bench::cpuSeconds(pid_t(pid));
    const int frames0 = frameLines(output());
    QTest::qWait(seconds * 1000);
    const double cpu1 = bench::cpuSeconds(pid_t(pid));
    Idle idle;
    if (cpu0 >= 0 && cpu1 >= 0)
        idle.cpu = cpu1 - cpu0;
    idle.frames = frameLines(output()) - frames0;
    return idle;
}

// Xvfb on a display of its own; DISPLAY names it.
class XvfbDisplay {
public:
    bool start()
    {
        m_xvfb.setProgram(u"Xvfb"_s);
        m_xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1600x1000x24"_s, u"-nolisten"_s,
                             u"tcp"_s, u"+extension"_s, u"GLX"_s});
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(10000) || !QTest::qWaitFor([&] { return m_xvfb.canReadLine(); }, 10000))
            return false;
        const QByteArray number = m_xvfb.readLine().trimmed();
        qputenv("DISPLAY", ":" + number);
        return !number.isEmpty();
    }
    ~XvfbDisplay()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

private:
    QProcess m_xvfb;
};

struct Run {
    Idle minimal, pictured, hub, briefing, pdfWaiting, playerLoading;
};

// A server that takes every connection and never answers: the PDF viewer and the player wait.
class SilentServer {
public:
    bool listen()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const { return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path); }

private:
    QTcpServer m_server;
};

bool runProgram(Run& run, int seconds)
{
    JourneyProgram program;
    program.setEnv(u"QT_LOGGING_RULES"_s, u"qt.scenegraph.time.renderloop=true"_s);
    // Without an accessibility bus the sign-up button shows as text, so it is clicked by name.
    if (!program.start() || !program.waitFor(u"Content de vous revoir"_s) || !program.click(u"Pas de compte ? S'inscrire"_s)
        || !program.waitFor(u"Créer un compte"_s) || !program.fill(u"Nom"_s, u"Pilote"_s)
        || !program.fill(u"Email"_s, u"pilote@skyvane.local"_s) || !program.fill(u"Mot de passe"_s, u"bench-pass-1"_s)
        || !program.fill(u"Confirmez le mot de passe"_s, u"bench-pass-1"_s) || !program.click(u"S'inscrire"_s)
        || !program.waitFor(u"DOSSIER DE VOL"_s) || !program.settle()) {
        std::fprintf(stderr, "cannot reach the home hub: %s\n", program.why().constData());
        return false;
    }
    const auto output = [&] { return program.output(); };
    run.hub = measure("hub", program.processId(), output, seconds);
    if (!program.click(u"DOSSIER DE VOL"_s) || !program.waitFor(u"OPTIONS DU DOSSIER"_s) || !program.settle()) {
        std::fprintf(stderr, "cannot reach the briefing page: %s\n", program.why().constData());
        return false;
    }
    run.briefing = measure("briefing", program.processId(), output, seconds);

    SilentServer silent;
    if (!silent.listen())
        return false;
    if (!program.popToFirst() || !program.waitFor(u"DOSSIER DE VOL"_s) || !program.settle()
        || !program.push(Pages::url(Page::PdfViewer), {{u"source"_s, silent.url(u"/document.pdf"_s)}, {u"title"_s, u"Document"_s}})
        || !program.waitFor(u"Zoom avant"_s)) {
        std::fprintf(stderr, "cannot open the PDF viewer: %s\n", program.why().constData());
        return false;
    }
    run.pdfWaiting = measure("PDF viewer waiting", program.processId(), output, seconds, kRingSettleMs);
    if (!program.popToFirst() || !program.waitFor(u"DOSSIER DE VOL"_s) || !program.settle()
        || !program.push(Pages::url(Page::Player), {{u"url"_s, silent.url(u"/video.mp4"_s)}, {u"title"_s, u"Vidéo"_s}, {u"index"_s, 0}})
        || !program.waitFor(u"Vidéo"_s)) {
        std::fprintf(stderr, "cannot open the player: %s\n", program.why().constData());
        return false;
    }
    run.playerLoading = measure("player loading", program.processId(), output, seconds, kRingSettleMs);
    return true;
}

bool runMinimal(Idle& idle, const char* place, const QString& path, const QStringList& arguments, int seconds)
{
    QProcess minimal;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"QT_LOGGING_RULES"_s, u"qt.scenegraph.time.renderloop=true"_s);
    minimal.setProcessEnvironment(env);
    minimal.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    QObject::connect(&minimal, &QProcess::readyRead, [&] { output += QString::fromUtf8(minimal.readAll()); });
    minimal.start(path, arguments);
    if (!minimal.waitForStarted(10000) || !QTest::qWaitFor([&] { return frameLines(output) > 0; }, 30000)) {
        std::fprintf(stderr, "the minimal window drew no frame\n");
        return false;
    }
    idle = measure(place, minimal.processId(), [&] { return output; }, seconds);
    minimal.kill();
    minimal.waitForFinished(5000);
    return true;
}

double medianOf(const std::vector<Run>& runs, Idle Run::*which, bool frames)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(frames ? double((run.*which).frames) : (run.*which).cpu);
    return bench::median(values);
}

} // namespace

int main(int argc, char** argv)
{
    // The driver's side lives in this process; it draws nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 3;
    int seconds = 10;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if ((args[i] == u"-n" || args[i] == u"--runs") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            runs = args[++i].toInt();
        } else if ((args[i] == u"-s" || args[i] == u"--seconds") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            seconds = args[++i].toInt();
        } else {
            std::printf("Usage: %s [--runs N] [--seconds S]\n"
                        "CPU time and frames of S s of idle at the home hub and the briefing page, beside a minimal\n"
                        "window with the same pulse, under Xvfb.\n",
                        argv[0]);
            return args[i] == u"-h" || args[i] == u"--help" ? 0 : 2;
        }
    }
    const QString minimal = QString::fromStdString((bench::selfDirectory() / "minimal_window").string());
    if (access(minimal.toLocal8Bit().constData(), X_OK) != 0) {
        std::fprintf(stderr, "not an executable file: %s\n", qPrintable(minimal));
        return 2;
    }
    XvfbDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::printf("%d runs of %d s idle each, after %d ms to settle; load average at the start: ", runs, seconds,
                kSettleMs);
    std::ifstream load("/proc/loadavg");
    std::string loadLine;
    std::getline(load, loadLine);
    std::printf("%s\n\n", loadLine.c_str());
    std::printf("%-4s %-30s %-30s %-30s %-30s %-30s %-30s\n", "run", "minimal window + pulse", "+ background picture",
                "home hub", "briefing page", "PDF viewer waiting", "player loading");
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!runMinimal(run.minimal, "minimal", minimal, {u"--pulse"_s}, seconds)
            || !runMinimal(run.pictured, "minimal with the picture", minimal,
                           {u"--pulse"_s, u"--picture"_s, QStringLiteral(BENCH_BACKGROUND_PICTURE)}, seconds)
            || !runProgram(run, seconds))
            return 1;
        const auto cell = [&](const Idle& idle) {
            return QString::asprintf("%6.3f s CPU, %5d frames", idle.cpu, idle.frames).toStdString();
        };
        std::printf("%-4d %-30s %-30s %-30s %-30s %-30s %-30s\n", i + 1, cell(run.minimal).c_str(),
                    cell(run.pictured).c_str(), cell(run.hub).c_str(), cell(run.briefing).c_str(),
                    cell(run.pdfWaiting).c_str(), cell(run.playerLoading).c_str());
        std::fflush(stdout);
        all.push_back(run);
    }
    const double minimalCpu = medianOf(all, &Run::minimal, false);
    const double picturedCpu = medianOf(all, &Run::pictured, false);
    const double hubCpu = medianOf(all, &Run::hub, false);
    const double briefingCpu = medianOf(all, &Run::briefing, false);
    const double minimalFrames = medianOf(all, &Run::minimal, true);
    const double picturedFrames = medianOf(all, &Run::pictured, true);
    const double hubFrames = medianOf(all, &Run::hub, true);
    const double briefingFrames = medianOf(all, &Run::briefing, true);
    const double briefingCore = 100.0 * briefingCpu / seconds;
    std::printf("\nmedians over %d s: minimal %.3f s CPU (%.1f %% of a core), %.0f frames; hub %.3f s CPU (%.1f %%), "
                "%.0f frames; briefing %.3f s CPU (%.2f %%), %.0f frames\n",
                seconds, minimalCpu, 100.0 * minimalCpu / seconds, minimalFrames, hubCpu, 100.0 * hubCpu / seconds,
                hubFrames, briefingCpu, briefingCore, briefingFrames);
    const double hubRatio = minimalCpu > 0 ? hubCpu / minimalCpu : 0;
    std::printf("hub / minimal with the same pulse: CPU %.2fx, frames %.2fx (goal CPU <= %.1fx: %s)\n", hubRatio,
                minimalFrames > 0 ? hubFrames / minimalFrames : 0, kHubGoal, hubRatio <= kHubGoal ? "met" : "not met");
    // On a busy machine the hub may draw fewer frames than the minimal window: the cost of one
    // frame then tells more than the CPU of the stretch.
    if (minimalFrames > 0 && hubFrames > 0 && picturedFrames > 0)
        std::printf("CPU per frame: minimal %.2f ms, minimal with the picture %.2f ms (%.2fx), hub %.2f ms (%.2fx)\n",
                    1000 * minimalCpu / minimalFrames, 1000 * picturedCpu / picturedFrames,
                    (picturedCpu / picturedFrames) / (minimalCpu / minimalFrames), 1000 * hubCpu / hubFrames,
                    (hubCpu / hubFrames) / (minimalCpu / minimalFrames));
    std::printf("hub: %.1f %% of one core (goal <= %.0f %%: %s)\n", 100.0 * hubCpu / seconds, kHubCoreGoal,
                100.0 * hubCpu / seconds <= kHubCoreGoal ? "met" : "not met");
    // What the hub costs beyond drawing its background picture under the pulse.
    if (picturedCpu > 0)
        std::printf("hub / minimal with the same pulse over the same picture: CPU %.2fx\n", hubCpu / picturedCpu);
    std::printf("briefing: %.0f frames (goal 0: %s), %.2f %% of one core (goal < %.0f %%: %s)\n", briefingFrames,
                briefingFrames == 0 ? "met" : "not met", briefingCore, kBriefingCoreGoal,
                briefingCore < kBriefingCoreGoal ? "met" : "not met");
    // The rings, as a share of one core and beside the minimal window with the pulse.
    for (const auto& [name, which] : {std::pair{"PDF viewer waiting", &Run::pdfWaiting}, std::pair{"player loading", &Run::playerLoading}}) {
        const double cpu = medianOf(all, which, false);
        const double core = 100.0 * cpu / seconds;
        std::printf("%s: %.0f frames, %.1f %% of one core, %.2fx the minimal window (goal <= %.0f %%: %s)\n", name,
                    medianOf(all, which, true), core, minimalCpu > 0 ? cpu / minimalCpu : 0, kRingCoreGoal,
                    core <= kRingCoreGoal ? "met" : "not met");
    }
    return 0;
}
