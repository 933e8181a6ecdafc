#pragma once
// What the start-up and memory benchmarks share: a throw-away home for each run, the
// environment the child sees, and one child run watched line by line.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// A fresh HOME with its own XDG folders, removed when the run ends.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool ok() const { return !m_root.empty(); }
    fs::path path(const char* sub) const { return m_root / sub; }
    // Copies the contents of another home's folders into this one.
    void fillFrom(const fs::path& otherRoot);
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

// The folder of the running program.
fs::path selfDirectory();

// The offscreen platform, the render loop's frame log on stderr, HOME and the XDG folders in
// `home`; the rest of this process's environment.
std::vector<std::string> childEnvironment(const ScratchHome& home);

// The log line the scene graph's render loop prints after each frame.
bool isFrameLine(const std::string& line);
// The render loop named in such a line.
std::string renderLoopName(const std::string& line);

// Called with each line the child prints (stdout and stderr together), and with no line about
// every 20 ms; `ms` counts from just before the child was started. Returning true ends the run.
using LineHandler = std::function<bool(pid_t pid, const std::string* line, double ms)>;

// Starts `program` in `home`, feeds its output to `handler` until that returns true, then kills
// the child and its process group. False, with `error` set, when the child cannot be started,
// ends first or the timeout passes.
bool watchChild(const fs::path& program, const ScratchHome& home, double timeoutSeconds, const LineHandler& handler,
                std::string& error);

// The child's own CPU time (user + system of every thread, from /proc/<pid>/stat), in seconds;
// -1 when it cannot be read.
double cpuSeconds(pid_t pid);

double median(std::vector<double> values);
// The median of any list of numbers.
template <class Numbers>
double median(const Numbers& values)
{
    return median(std::vector<double>(std::begin(values), std::end(values)));
}

// A count from 0 to 100000, or -1.
int parseCount(const char* text);

} // namespace bench
