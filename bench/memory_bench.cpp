// Memory benchmark: the peak resident set (VmHWM) of the Skyvane program at the sign-in page
// and at the home hub, beside that of the minimal window that draws text, and the ratios.
//
// The sign-in page: a first start in a fresh home, read a moment after the splash screen hands
// over. The home hub: a home whose local cloud holds a signed-in account (made by this program
// once, copied for each run), read a moment after the signed-in user is recognised. The minimal
// window: read a moment after its first frame. A measurement only: it exits 0 whether the goal
// is met or not.
#include "BenchChild.h"
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "platform/AppDirectories.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonObject>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

constexpr double kGoalRatio = 2.0;
// After the marker, the time given to the page to be built and drawn.
constexpr double kSettleMs = 2000;

// The peak resident set of a process, in kB; -1 when it cannot be read.
long peakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Runs `program` in a copy of `seed` (or a fresh home) and reads its peak RSS `kSettleMs` after
// the first line holding `marker` (a frame line when empty).
std::optional<long> measureOnce(const fs::path& program, const fs::path* seed, const std::string& marker,
                                std::string& error)
{
    ScratchHome home;
    if (seed)
        home.fillFrom(*seed);
    std::optional<double> markedAt;
    long peak = -1;
    watchChild(program, home, 60, [&](pid_t pid, const std::string* line, double ms) {
        if (!markedAt && line && (marker.empty() ? isFrameLine(*line) : line->find(marker) != std::string::npos))
            markedAt = ms;
        if (markedAt && ms - *markedAt >= kSettleMs) {
            peak = peakRssKb(pid);
            return true;
        }
        return false;
    }, error);
    if (peak < 0)
        return std::nullopt;
    return peak;
}

QCoro::Task<> signIn(bool* done, QString* failure)
{
    try {
        CloudAuth& auth = CloudApp::auth();
        const CloudUser user = co_await auth.createUser(u"pilote@skyvane.local"_s, u"bench-pass"_s);
        QJsonObject fields;
        fields.insert(u"name"_s, u"Pilote"_s);
        fields.insert(u"email"_s, u"pilote@skyvane.local"_s);
        co_await CloudApp::documents().set(u"users/"_s + user.uid, fields, true);
    } catch (const std::exception& e) {
        *failure = QString::fromUtf8(e.what());
    }
    *done = true;
}

// A home whose local cloud has a signed-in account with its user document.
bool seedSignedInHome(const ScratchHome& home, int argc, char** argv)
{
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, sub] : folders)
        setenv(variable, home.path(sub).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    app.setApplicationName(u"Skyvane"_s);
    CloudApp::install(createLocalCloud(AppDirectories::applicationSupport() + u"/cloud"_s));
    bool done = false;
    QString failure;
    signIn(&done, &failure);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    CloudApp::install(nullptr);
    if (!failure.isEmpty())
        std::fprintf(stderr, "cannot sign in: %s\n", qPrintable(failure));
    return failure.isEmpty();
}

struct Series {
    const char* name;
    fs::path program;
    const fs::path* seed;
    std::string marker;
    std::vector<double> kb;
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "-n" || arg == "--runs") && i + 1 < argc && parseCount(argv[i + 1]) > 0) {
            runs = parseCount(argv[++i]);
        } else {
            std::printf("Usage: %s [--runs N]\n"
                        "Peak RSS of build/Skyvane at the sign-in page and at the home hub, beside the minimal window's.\n",
                        argv[0]);
            return arg == "-h" || arg == "--help" ? 0 : 2;
        }
    }
    const fs::path here = selfDirectory();
    const fs::path skyvane = fs::weakly_canonical(here / ".." / "Skyvane");
    const fs::path minimal = here / "minimal_window";
    for (const fs::path& program : {skyvane, minimal}) {
        if (access(program.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "not an executable file: %s\n", program.c_str());
            return 2;
        }
    }

    ScratchHome signedIn;
    if (!signedIn.ok() || !seedSignedInHome(signedIn, argc, argv))
        return 1;
    const fs::path seed = signedIn.root();

    std::vector<Series> all = {
        {"minimal window", minimal, nullptr, "", {}},
        {"sign-in page", skyvane, nullptr, "[Splash] Navigating to AuthWrapper", {}},
        {"home hub", skyvane, &seed, "[AuthWrapper] authState: user=", {}},
    };
    std::printf("Peak RSS (VmHWM), offscreen platform, %d runs each, read %.0f ms after the page comes\n", runs,
                kSettleMs);
    std::fflush(stdout);
    for (int run = 0; run < runs; ++run) {
        for (Series& series : all) {
            std::string error;
            const std::optional<long> kb = measureOnce(series.program, series.seed, series.marker, error);
            if (!kb) {
                std::fprintf(stderr, "%s: %s\n", series.name, error.c_str());
                return 1;
            }
            series.kb.push_back(double(*kb));
        }
    }
    std::printf("\n");
    for (const Series& series : all)
        std::printf("  %-15s median %8.1f MB   min %8.1f   max %8.1f\n", series.name, median(series.kb) / 1024,
                    *std::min_element(series.kb.begin(), series.kb.end()) / 1024,
                    *std::max_element(series.kb.begin(), series.kb.end()) / 1024);
    const double base = median(all[0].kb);
    const double signInRatio = median(all[1].kb) / base;
    const double homeRatio = median(all[2].kb) / base;
    std::printf("\n  goal: the home hub within %.1fx the minimal window: %s\n", kGoalRatio,
                homeRatio <= kGoalRatio ? "met" : "NOT met");
    std::printf("  ratio (sign-in page / minimal window, medians): %.2f\n", signInRatio);
    std::printf("  ratio (home hub / minimal window, medians): %.2f\n", homeRatio);
    return 0;
}
