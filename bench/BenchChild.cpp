/*
 * Runs a program in a throw-away home and hands its output, line by line with times, to a callback
 * that decides when to stop. watchChild builds the child's environment from a ScratchHome, spawns
 * it with both output streams on one pipe, then loops between waiting for data and calling the
 * handler. Success, early end and timeout all leave that loop for the same kill and reap. The
 * other functions take figures from a log line or /proc and do the small number work of the
 * reports.
 */
#include "BenchChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kLogCategory = "qt.scenegraph.time.renderloop";
constexpr std::string_view kFrameMarker = "Frame rendered with";

std::string lastLines(const std::string& text, int count)
{
    // Steps back one newline at a time and keeps the last one found in the result. A closing
    // newline counts too: "a\nb\n" with count 2 stops at 3, then at 1, and gives "\nb\n".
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

} // namespace

ScratchHome::ScratchHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skyvane_bench.XXXXXX";
    // mkdtemp writes the final name into the pattern itself. On failure m_root stays empty, which
    // is what ok() reports.
    if (char* made = mkdtemp(pattern.data()))
        m_root = made;
    if (m_root.empty())
        return;
    for (const char* sub : {"home", "data", "config", "cache", "runtime"})
        fs::create_directories(m_root / sub);
    // XDG_RUNTIME_DIR has to be accessible to its owner only.
    chmod((m_root / "runtime").c_str(), 0700);
}

ScratchHome::~ScratchHome()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!m_root.empty())
        fs::remove_all(m_root, ignored);
}

void ScratchHome::fillFrom(const fs::path& otherRoot)
{
    std::error_code ignored;
    // The runtime folder is left out. A folder that cannot be copied is skipped silently.
    for (const char* sub : {"home", "data", "config", "cache"})
        fs::copy(otherRoot / sub, m_root / sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 ignored);
}

fs::path selfDirectory()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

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
    // Inherited entries that an override replaces are left out, so that the child does not see the
    // same key twice.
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

bool isFrameLine(const std::string& line)
{
    return line.find(kLogCategory) != std::string::npos && line.find(kFrameMarker) != std::string::npos;
}

std::string renderLoopName(const std::string& line)
{
    // Takes the text between the first two single quotes, or "?" when there is no such pair.
    const auto open = line.find('\'');
    const auto close = open == std::string::npos ? open : line.find('\'', open + 1);
    return close == std::string::npos ? std::string("?") : line.substr(open + 1, close - open - 1);
}

bool watchChild(const fs::path& program, const ScratchHome& home, double timeoutSeconds, const LineHandler& handler,
                std::string& error)
{
    if (!home.ok()) {
        error = "cannot create a temporary folder";
        return false;
    }
    std::vector<std::string> env = childEnvironment(home);
    std::vector<char*> envp;
    // envp points into the strings of env, so env must stay unchanged until the spawn.
    for (auto& item : env)
        envp.push_back(item.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    char* argv[] = {programText.data(), nullptr};

    int pipeFds[2];
    // With O_CLOEXEC the child keeps only the copies made by dup2, which do not carry the flag,
    // and not the pipe's original descriptors.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // The folder changes before the program is loaded, so a relative program path would be looked
    // up from the scratch home.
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
    // While the parent held this write end, read would not report end of file after the child
    // exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        // posix_spawn returns its error code, so errno is not used here.
        error = "cannot start " + programText + ": " + std::strerror(spawned);
        return false;
    }

    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::string output;
    size_t scanned = 0;
    bool done = false;
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            error = "no answer within the timeout";
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        // Waits at most 20 ms, or less near the deadline, so that a silent child still leads to
        // regular handler calls.
        const int ready = poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 20)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            done = handler(pid, nullptr, elapsed());
            continue;
        }
        char buffer[8192];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        // End of file comes once every write end is closed. A last line without a newline is not
        // passed to the handler.
        if (got <= 0) {
            error = "the program ended first";
            break;
        }
        // Taken once per read, so lines that arrive together share one time.
        const double now = elapsed();
        output.append(buffer, static_cast<size_t>(got));
        // scanned is the start of the first unhandled line. After "ab\ncd" the handler gets "ab"
        // and scanned is 3; a later "ef\n" completes "cdef".
        for (size_t nl; !done && (nl = output.find('\n', scanned)) != std::string::npos; scanned = nl + 1) {
            const std::string line = output.substr(scanned, nl - scanned);
            done = handler(pid, &line, now);
        }
    }

    // The kill must precede waitpid, which would otherwise block on a running child. Until it is
    // reaped the pid cannot be reused, so signalling a child that has already exited is harmless.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(pipeFds[0]);
    if (!done && !output.empty())
        error += "; its last output:" + lastLines(output, 8);
    return done;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "7 (a) b) S 1" the fields then start at S, field 3.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    if (!(fields >> utime >> stime))
        return -1;
    // The times are in clock ticks: 150 ticks at 100 per second give 1.5 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's order is kept. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and
    // an empty list gives 0.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int parseCount(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // errno catches overflow, end == text a string without digits, and *end trailing characters:
    // "12x" and "100001" both give -1.
    if (errno || end == text || *end || value < 0 || value > 100000)
        return -1;
    return static_cast<int>(value);
}

} // namespace bench
