// Start-up benchmark: time from process start to the first rendered frame, for the Skyvane
// program and for a minimal Qt Quick window, and the ratio of the two.
//
// Each child runs with the offscreen platform and the scene graph's render-loop timing log on;
// the first "Frame rendered" line on its stderr marks the first frame. The child is then killed.

#include <spawn.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoalRatio = 1.5;
constexpr std::string_view kLogCategory = "qt.scenegraph.time.renderloop";
constexpr std::string_view kFrameMarker = "Frame rendered with";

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

fs::path selfDirectory()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// A count from 0 to 100000, or -1.
int parseCount(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < 0 || value > 100000)
        return -1;
    return static_cast<int>(value);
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

// A fresh HOME with its own XDG folders, removed when the run ends.
class ScratchHome {
public:
    ScratchHome()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_startup.XXXXXX";
        if (char* made = mkdtemp(pattern.data()))
            m_root = made;
        if (m_root.empty())
            return;
        for (const char* sub : {"home", "data", "config", "cache", "runtime"})
            fs::create_directories(m_root / sub);
        chmod((m_root / "runtime").c_str(), 0700);
    }
    ~ScratchHome()
    {
        std::error_code ignored;
        if (!m_root.empty())
            fs::remove_all(m_root, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool ok() const { return !m_root.empty(); }
    fs::path path(const char* sub) const { return m_root / sub; }

private:
    fs::path m_root;
};

std::vector<std::string> childEnvironment(const ScratchHome& home)
{
    const std::vector<std::pair<std::string, std::string>> overrides = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"QT_LOGGING_RULES", std::string(kLogCategory) + "=true"},
        {"QT_FORCE_STDERR_LOGGING", "1"},
        {"HOME", home.path("home").string()},
        {"XDG_DATA_HOME", home.path("data").string()},
        {"XDG_CONFIG_HOME", home.path("config").string()},
        {"XDG_CACHE_HOME", home.path("cache").string()},
        {"XDG_RUNTIME_DIR", home.path("runtime").string()},
    };
    // Dropped so that the log line keeps its default form and logging rules are not overridden.
    const std::vector<std::string> dropped = {"QT_MESSAGE_PATTERN", "QT_LOGGING_CONF"};

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view item(*entry);
        const std::string key(item.substr(0, item.find('=')));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&](const auto& kv) { return kv.first == key; });
        const bool drop = std::find(dropped.begin(), dropped.end(), key) != dropped.end();
        if (!replaced && !drop)
            env.emplace_back(item);
    }
    for (const auto& [key, value] : overrides)
        env.push_back(key + "=" + value);
    return env;
}

std::string renderLoopName(const std::string& line)
{
    const auto open = line.find('\'');
    const auto close = open == std::string::npos ? open : line.find('\'', open + 1);
    return close == std::string::npos ? std::string("?") : line.substr(open + 1, close - open - 1);
}

std::string lastLines(const std::string& text, int count)
{
    size_t pos = text.size();
    while (count-- > 0 && pos > 0) {
        const auto nl = text.rfind('\n', pos - 1);
        if (nl == std::string::npos) {
            pos = 0;
            break;
        }
        pos = nl;
    }
    return text.substr(pos);
}

// One start-up: spawn, wait for the first frame line on stderr, kill. Empty on failure.
std::optional<Sample> measureOnce(const fs::path& program, double timeoutSeconds, std::string& error)
{
    ScratchHome home;
    if (!home.ok()) {
        error = "cannot create a temporary folder";
        return std::nullopt;
    }
    std::vector<std::string> env = childEnvironment(home);
    std::vector<char*> envp;
    for (auto& item : env)
        envp.push_back(item.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    char* argv[] = {programText.data(), nullptr};

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, home.path("home").c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Own process group, so that the kill reaches anything the child started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        error = "cannot start " + programText + ": " + std::strerror(spawned);
        return std::nullopt;
    }

    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    std::string output;
    size_t scanned = 0;
    std::optional<Sample> sample;
    bool ended = false;
    while (!sample && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            error = "no frame within the timeout";
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[8192];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            ended = true;
            error = "the program ended before its first frame";
            break;
        }
        const auto now = Clock::now();
        output.append(buffer, static_cast<size_t>(got));
        for (size_t nl; (nl = output.find('\n', scanned)) != std::string::npos; scanned = nl + 1) {
            const std::string line = output.substr(scanned, nl - scanned);
            if (line.find(kLogCategory) != std::string::npos && line.find(kFrameMarker) != std::string::npos) {
                sample = Sample{std::chrono::duration<double, std::milli>(now - start).count(),
                                renderLoopName(line)};
                break;
            }
        }
    }

    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(pipeFds[0]);
    if (!sample && !output.empty())
        error += "; its last output:" + lastLines(output, 8);
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::vector<double> times(const Series& series)
{
    std::vector<double> out;
    for (const auto& sample : series.samples)
        out.push_back(sample.ms);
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
                std::printf("  %s %-15s %8.1f ms  (%s render loop)\n", warm ? "warm-up" : "run    ",
                            series->name.c_str(), sample->ms, sample->renderLoop.c_str());
            if (!warm)
                series->samples.push_back(*sample);
        }
        std::fflush(stdout);
    }

    std::printf("\n  %-15s %10s %10s %10s  %s\n", "", "median", "min", "max", "render loop");
    for (const Series* series : {&program, &minimal}) {
        const auto values = times(*series);
        std::printf("  %-15s %7.1f ms %7.1f ms %7.1f ms  %s\n", series->name.c_str(), median(values),
                    *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()),
                    series->samples.front().renderLoop.c_str());
    }
    const double ratio = median(times(program)) / median(times(minimal));
    std::printf("\n  ratio (Skyvane / minimal, medians): %.2f\n", ratio);
    std::printf("  goal: Skyvane within %.1fx the minimal window: %s\n", kGoalRatio,
                ratio <= kGoalRatio ? "met" : "NOT met");
    // A measurement, not a test: the goal does not decide the exit code.
    return 0;
}
