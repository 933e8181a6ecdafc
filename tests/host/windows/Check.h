/*
 * Collects checks before main starts and runs them later. Each TEST_CASE creates a static
 * Registration that appends a Case to the list in cases(), and run() walks that list, calling and
 * timing the wanted ones. The CHECK macros turn values into text with show() and hand a mismatch
 * to fail(), which counts and prints but does not stop the check. run() compares the shared
 * failures() total before and after a call to decide between PASS and FAIL. The list and the
 * counter have no lock, so checks must report from one thread.
 */
#pragma once
// A small check runner for the Win32 host: checks register under a group name, a failing
// check prints where and what failed, and the runner exits non-zero when any failed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace check {

// Holds bare pointers without owning them; TEST_CASE passes string literals and a static function,
// which last as long as the program.
struct Case {
    const char* group;
    const char* name;
    void (*run)();
};

// The list is built on the first call, so a Registration in another source file can add to it
// whatever order the statics are initialised in.
inline std::vector<Case>& cases()
{
    static std::vector<Case> all;
    return all;
}

inline int& failures()
{
    static int count = 0;
    return count;
}

struct Registration {
    Registration(const char* group, const char* name, void (*run)()) { cases().push_back({group, name, run}); }
};

// The order of the branches matters: text pointers are caught before other pointers, which print
// as an address, and enums print as their number because a scoped enum has no stream output.
template <typename T>
std::string show(const T& value)
{
    std::ostringstream out;
    if constexpr (std::is_same_v<T, std::string>)
        out << '"' << value << '"';
    else if constexpr (std::is_convertible_v<T, const char*>)
        out << '"' << static_cast<const char*>(value) << '"';
    else if constexpr (std::is_pointer_v<T>)
        out << static_cast<const void*>(value);
    else if constexpr (std::is_enum_v<T>)
        out << static_cast<long long>(value);
    else
        out << value;
    return out.str();
}

// Each element goes through show() again, so strings keep their quotes and an empty one stays
// visible: two elements, empty and z, print as {"", "z"}.
template <typename T>
std::string show(const std::vector<T>& values)
{
    std::string out = "{";
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + show(values[i]);
    return out + "}";
}

// Flushes at once so that the line is not lost if a later step crashes the process.
inline void fail(const char* file, int line, const std::string& what)
{
    ++failures();
    std::printf("FAIL %s:%d: %s\n", file, line, what.c_str());
    std::fflush(stdout);
}

// Runs the checks of one group (or of every group but those in `skipped`). Returns the exit code.
inline int run(const std::string& group, const std::vector<std::string>& skipped = {})
{
    int ran = 0;
    for (const Case& c : cases()) {
        // `skipped` counts only when `group` is empty; a group asked for by name runs even if it
        // is listed there.
        const bool wanted = group.empty() ? std::find(skipped.begin(), skipped.end(), c.group) == skipped.end()
                                          : group == c.group;
        if (!wanted)
            continue;
        const int before = failures();
        const auto start = std::chrono::steady_clock::now();
        c.run();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ++ran;
        std::printf("%s %s.%s (%lld ms)\n", failures() == before ? "PASS" : "FAIL", c.group, c.name,
                    static_cast<long long>(took.count()));
        std::fflush(stdout);
    }
    // A mistyped group name would otherwise count zero failures and pass.
    if (ran == 0) {
        std::printf("FAIL no check in group \"%s\"\n", group.c_str());
        return 2;
    }
    // The second number counts failed comparisons, not failed checks, so it can be larger than the
    // first.
    std::printf("%d checks, %d failures\n", ran, failures());
    return failures() == 0 ? 0 : 1;
}

} // namespace check

#define CHECK_JOIN2(a, b) a##b
// The extra step lets __LINE__ expand before it is pasted; joining directly would give every
// registration in a file the same name.
#define CHECK_JOIN(a, b) CHECK_JOIN2(a, b)
// Declares the function, registers it, then opens its definition, so the braces after the macro
// become the body.
#define TEST_CASE(group, name)                                                                      \
    static void group##_##name();                                                                   \
    static const check::Registration CHECK_JOIN(registration_, __LINE__)(#group, #name, group##_##name); \
    static void group##_##name()

#define CHECK(condition)                                                                            \
    do {                                                                                            \
        if (!(condition))                                                                           \
            check::fail(__FILE__, __LINE__, "CHECK(" #condition ")");                               \
    } while (false)

// `context` names the row of a table.
#define CHECK_EQ_IN(context, actual, expected)                                                      \
    do {                                                                                            \
        const auto& actual_ = (actual);                                                             \
        const auto& expected_ = (expected);                                                         \
        if (!(actual_ == expected_))                                                                \
            check::fail(__FILE__, __LINE__,                                                         \
                        std::string(context) + ": " #actual " is " + check::show(actual_) +          \
                            ", expected " + check::show(expected_));                                \
    } while (false)

// With an empty context the message starts with a bare colon. Both operands are evaluated once,
// into references.
#define CHECK_EQ(actual, expected) CHECK_EQ_IN("", actual, expected)
