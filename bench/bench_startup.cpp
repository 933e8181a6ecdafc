// Start-up benchmark: time from process start to the first rendered frame, for the Skyvane
// program and for a minimal Qt Quick window, and the ratio of the two.
//
// Each child runs with the offscreen platform and the scene graph's render-loop timing log on;
// the first "Frame rendered" line on its stderr marks the first frame. The child is then killed.
// The minimal window draws one line of text in the splash screen's title face, so both pay the
// same text set-up. Beside the time it reports the child's CPU time (user + system of every
// thread) when the line comes, which a busy machine disturbs less.

#include "BenchChild.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr double kGoalRatio = 1.25;

struct Options {
    int runs = 10;
    int warmup = 1;
    double timeoutSeconds = 30.0;
    bool verbose = false;
    fs::path program;
    fs::path minimal;
};

struct Sample {
    double ms = 0.0;
    double cpuMs = 0.0;
    std::string renderLoop;
};

struct Series {
    std::string name;
    fs::path path;
    std::vector<Sample> samples;
};

void printUsage(const char* argv0)
{
    std::printf("Usage: %s [options] [PATH_TO_SKYVANE]\n"
                "Times process start to first rendered frame for Skyvane and a minimal Qt Quick window.\n"
                "\n"
                "  -n, --runs N        measured runs of each program (default 10)\n"
                "  -w, --warmup N      unmeasured runs of each program first (default 1)\n"
                "  -t, --timeout SEC   give up on a run after SEC seconds (default 30)\n"
                "  -m, --minimal PATH  minimal window program (default: next to this program)\n"
                "  -v, --verbose       print every run\n"
                "  -h, --help          this text\n"
                "\n"
                "PATH_TO_SKYVANE defaults to ../Skyvane next to this program.\n",
                argv0);
}

// Returns false on a bad command line; sets exitNow for --help.
bool parseOptions(int argc, char** argv, Options& options, bool& exitNow)
{
    const fs::path here = selfDirectory();
    options.program = here / ".." / "Skyvane";
    options.minimal = here / "minimal_window";

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasValue = true;
            }
        }
        auto next = [&]() -> const char* {
            if (hasValue)
                return value.c_str();
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                return nullptr;
            }
            return argv[++i];
        };

        if (arg == "-h" || arg == "--help") {
            printUsage(argv[0]);
            exitNow = true;
            return true;
        } else if (arg == "-v" || arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "-n" || arg == "--runs" || arg == "-w" || arg == "--warmup") {
            const char* text = next();
            const int number = text ? parseCount(text) : -1;
            const bool runs = arg == "-n" || arg == "--runs";
            if (number < 0 || (runs && number == 0)) {
                std::fprintf(stderr, "bad value for %s\n", arg.c_str());
                return false;
            }
            (runs ? options.runs : options.warmup) = number;
        } else if (arg == "-t" || arg == "--timeout") {
            const char* text = next();
            if (!text)
                return false;
            options.timeoutSeconds = std::atof(text);
            if (options.timeoutSeconds <= 0) {
                std::fprintf(stderr, "bad value for %s\n", arg.c_str());
                return false;
            }
        } else if (arg == "-m" || arg == "--minimal") {
            const char* text = next();
            if (!text)
                return false;
            options.minimal = text;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return false;
        } else {
            options.program = arg;
        }
    }
    return true;
}

// One start-up: spawn, wait for the first frame line, kill. Empty on failure.
std::optional<Sample> measureOnce(const fs::path& program, double timeoutSeconds, std::string& error)
{
    ScratchHome home;
    std::optional<Sample> sample;
    watchChild(program, home, timeoutSeconds, [&](pid_t pid, const std::string* line, double ms) {
        if (line && isFrameLine(*line))
            sample = Sample{ms, cpuSeconds(pid) * 1000.0, renderLoopName(*line)};
        return sample.has_value();
    }, error);
    return sample;
}

std::vector<double> values(const Series& series, double Sample::*field)
{
    std::vector<double> out;
    for (const auto& sample : series.samples)
        out.push_back(sample.*field);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool exitNow = false;
    if (!parseOptions(argc, argv, options, exitNow)) {
        printUsage(argv[0]);
        return 2;
    }
    if (exitNow)
        return 0;

    Series program{"Skyvane", fs::weakly_canonical(options.program), {}};
    Series minimal{"minimal window", fs::weakly_canonical(options.minimal), {}};
    for (const Series* series : {&program, &minimal}) {
        if (access(series->path.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s: not an executable file: %s\n", series->name.c_str(), series->path.c_str());
            return 2;
        }
    }

    std::printf("Start-up to first rendered frame (offscreen platform, %d runs each, %d warm-up)\n",
                options.runs, options.warmup);
    std::printf("  program:        %s\n  minimal window: %s\n", program.path.c_str(), minimal.path.c_str());
    std::fflush(stdout);

    // Alternates the two programs, swapping which goes first every round.
    for (int round = 0; round < options.warmup + options.runs; ++round) {
        const bool warm = round < options.warmup;
        Series* order[2] = {&program, &minimal};
        if (round % 2)
            std::swap(order[0], order[1]);
        for (Series* series : order) {
            std::string error;
            const auto sample = measureOnce(series->path, options.timeoutSeconds, error);
            if (!sample) {
                std::fprintf(stderr, "%s: %s\n", series->name.c_str(), error.c_str());
                return 1;
            }
            if (options.verbose)
                std::printf("  %s %-15s %8.1f ms  %6.0f ms CPU  (%s render loop)\n", warm ? "warm-up" : "run    ",
                            series->name.c_str(), sample->ms, sample->cpuMs, sample->renderLoop.c_str());
            if (!warm)
                series->samples.push_back(*sample);
        }
        std::fflush(stdout);
    }

    std::printf("\n  %-15s %10s %10s %10s %12s  %s\n", "", "median", "min", "max", "median CPU", "render loop");
    for (const Series* series : {&program, &minimal}) {
        const auto times = values(*series, &Sample::ms);
        std::printf("  %-15s %7.1f ms %7.1f ms %7.1f ms %9.0f ms  %s\n", series->name.c_str(), median(times),
                    *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                    median(values(*series, &Sample::cpuMs)), series->samples.front().renderLoop.c_str());
    }
    const double cpuRatio = median(values(program, &Sample::cpuMs)) / median(values(minimal, &Sample::cpuMs));
    const double ratio = median(values(program, &Sample::ms)) / median(values(minimal, &Sample::ms));
    std::printf("\n  CPU to the first frame (Skyvane / minimal window, medians): %.2f\n", cpuRatio);
    std::printf("  goal: Skyvane within %.2fx the minimal window drawing text: %s\n", kGoalRatio,
                ratio <= kGoalRatio ? "met" : "NOT met");
    std::printf("  ratio (Skyvane / minimal window, medians): %.2f\n", ratio);
    // A measurement, not a test: the goal does not decide the exit code.
    return 0;
}
