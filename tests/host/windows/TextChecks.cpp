// The command line and UTF-16 tables and the DPI arithmetic, on the system's own conversions.
#include "Check.h"
#include "RunnerUtilities.h"

#include "../../../host/DpiScale.h"
#include "../../../host/TextEncoding.h"

#include <string>

namespace {

// The input is a wide string rather than a pointer so that rows can be built unit by unit,
// including halves of surrogate pairs.
struct Utf16Row {
    const char* name;
    std::wstring input;
    std::string expected;
};

} // namespace

TEST_CASE(text, utf16_to_utf8)
{
    // Text with an unpaired surrogate gives an empty result as a whole, not the readable rest: a,
    // D83D, b yields nothing rather than ab. A valid pair is joined first, so U+1F6EB, two units
    // of UTF-16, becomes a single four-byte sequence.
    const Utf16Row rows[] = {
        {"empty", L"", ""},
        {"ascii", L"b c", "b c"},
        {"accents", L"A\u00e9rodrome", "A\xc3\xa9rodrome"},
        {"three bytes", L"\u20ac", "\xe2\x82\xac"},
        {"surrogate pair", L"\U0001F6EB", "\xf0\x9f\x9b\xab"},
        {"lone high surrogate", std::wstring{L'a', wchar_t(0xD83D), L'b'}, ""},
        {"lone low surrogate", std::wstring{wchar_t(0xDE00)}, ""},
        {"high surrogate at the end", std::wstring{L'x', wchar_t(0xD800)}, ""},
    };
    for (const Utf16Row& row : rows) {
        // The cast further down is possible because wchar_t is 16 bits wide on Windows; it selects
        // the other overload for the same input.
        CHECK_EQ_IN(row.name, Utf8FromUtf16(row.input.c_str()), row.expected);
        // The program's portable rule gives what the system's conversion gives.
        CHECK_EQ_IN(row.name, Utf8FromUtf16(reinterpret_cast<const char16_t*>(row.input.c_str())), row.expected);
    }
    // A null pointer counts as empty text.
    CHECK_EQ(Utf8FromUtf16(static_cast<const wchar_t*>(nullptr)), std::string());
}

namespace {

struct CommandLineRow {
    const char* name;
    const wchar_t* commandLine;
    std::vector<std::string> expected;
};

} // namespace

TEST_CASE(text, command_line_arguments)
{
    // No row expects the program's name back. Backslashes matter only before a quote: one makes
    // the quote literal, so a\"b gives a"b, while two give one backslash and let the quote close
    // the argument, so x becomes a separate one. An argument that cannot be converted turns empty
    // but keeps its place, so later ones do not shift.
    const CommandLineRow rows[] = {
        {"no arguments", L"Skyvane.exe", {}},
        {"program name quoted", L"\"C:\\Program Files\\Skyvane\\Skyvane.exe\"", {}},
        {"a and quoted b c", L"Skyvane.exe a \"b c\"", {"a", "b c"}},
        {"extra blanks", L"Skyvane.exe   a\t\tb  ", {"a", "b"}},
        {"escaped quote", L"Skyvane.exe a\\\"b", {"a\"b"}},
        {"backslashes before a quote", L"Skyvane.exe \"c:\\dir\\\\\" x", {"c:\\dir\\", "x"}},
        {"empty quoted argument", L"Skyvane.exe \"\" z", {"", "z"}},
        {"non-ascii", L"Skyvane.exe \u00e9t\u00e9 \u65e5\u672c", {"\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"}},
        {"lone surrogate becomes empty", L"Skyvane.exe ok \xD800 next", {"ok", "", "next"}},
    };
    for (const CommandLineRow& row : rows)
        CHECK_EQ_IN(row.name, ArgumentsFromCommandLine(row.commandLine), row.expected);
}

TEST_CASE(text, process_arguments_skip_the_program)
{
    // The runner starts this program with the arguments of the group it runs; none is the
    // program's own name.
    const std::vector<std::string> arguments = GetCommandLineArguments();
    CHECK(!arguments.empty());
    // Holds only when the process was started with text as its first argument, so this group has
    // to be run by name.
    CHECK_EQ(arguments.front(), std::string("text"));
}

TEST_CASE(text, dpi_scale)
{
    struct Row {
        const char* name;
        int logical;
        double dpi;
        int expected;
    };
    // The result is logical x dpi / 96 with the fraction dropped: 10 at 168 is 17.5 and gives 17.
    // Dropping differs from rounding down below zero, where -10 at 120 is -12.5 and gives -12, not
    // -13.
    const Row rows[] = {
        {"96 keeps", 1280, 96, 1280},  {"120 scales by 1.25", 1280, 120, 1600}, {"120 truncates 12.5", 10, 120, 12},
        {"144", 720, 144, 1080},       {"168 truncates 1.75 x 10", 10, 168, 17}, {"192 doubles", 720, 192, 1440},
        {"72 shrinks", 1280, 72, 960}, {"negative truncates towards zero", -10, 120, -12},
    };
    for (const Row& row : rows)
        CHECK_EQ_IN(row.name, ScaleForDpi(row.logical, row.dpi), row.expected);
}
