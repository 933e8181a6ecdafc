// The title bar's theme from the registry value the check script sets with `wine reg add`.
#include "Check.h"
#include "RunnerUtilities.h"
#include "Win32Window.h"

#include <string>

namespace {

// One recorded call of the attribute setter. The value is stored as a copy, so the checks can read
// it after the pointer passed to the setter is gone.
struct SetCall {
    HWND window;
    DWORD attribute;
    DWORD size;
    BOOL value;
};

// The expected theme is the runner's argument after the group: dark, light or unchanged.
std::string expectedTheme()
{
    const std::vector<std::string> arguments = GetCommandLineArguments();
    // Index 0 is the group name and index 1 the theme. With no theme given the result is empty,
    // which fails the first check of the case below.
    return arguments.size() > 1 ? arguments[1] : std::string();
}

} // namespace

TEST_CASE(theme, attribute_from_registry_value)
{
    const std::string expected = expectedTheme();
    CHECK(expected == "dark" || expected == "light" || expected == "unchanged");

    const std::optional<bool> dark = ImmersiveDarkModeFromRegistry();
    CHECK_EQ_IN("theme read", dark.has_value(), expected != "unchanged");
    if (dark)
        CHECK_EQ_IN("theme read", *dark, expected == "dark");

    std::vector<SetCall> calls;
    const HWND window = reinterpret_cast<HWND>(0x1234);
    UpdateTheme(window, [&](HWND target, DWORD attribute, const void* value, DWORD size) {
        // The pointer is read as a BOOL only when the size matches; any other size records -1,
        // which equals neither TRUE nor FALSE.
        calls.push_back({target, attribute, size, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
        return S_OK;
    });
    if (expected == "unchanged") {
        CHECK_EQ(calls.size(), size_t(0));
        return;
    }
    CHECK_EQ(calls.size(), size_t(1));
    // Indexing calls[0] below needs an entry, so the case stops here on any other count.
    if (calls.size() != 1)
        return;
    CHECK(calls[0].window == window);
    CHECK_EQ(calls[0].attribute, DWORD(20));
    CHECK_EQ(calls[0].size, DWORD(4));
    CHECK_EQ(calls[0].value, expected == "dark" ? TRUE : FALSE);
}

// The window takes the theme when it is created and again when the colours change.
TEST_CASE(theme, applied_at_creation_and_on_colour_change)
{
    const std::string expected = expectedTheme();
    std::vector<SetCall> calls;
    SetWindowAttributeSetter([&](HWND target, DWORD attribute, const void* value, DWORD size) {
        calls.push_back({target, attribute, size, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
        return S_OK;
    });
    // Setter calls expected per occasion: for dark or light the running total is 1 after creation
    // and 2 after the colour message; for unchanged it stays 0.
    const size_t each = expected == "unchanged" ? 0 : 1;
    {
        Win32Window window(nullptr);
        CHECK(window.Create(L"theme", {10, 10}, {300, 200}));
        CHECK_EQ_IN("created", calls.size(), each);
        ::SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        CHECK_EQ_IN("colours changed", calls.size(), 2 * each);
        for (const SetCall& call : calls) {
            CHECK(call.window == window.GetHandle());
            CHECK_EQ(call.attribute, DWORD(20));
            CHECK_EQ(call.value, expected == "dark" ? TRUE : FALSE);
        }
    }
    // The setter holds a reference to the local calls, so it is replaced before that vector goes
    // out of scope. The inner block has already destroyed the window.
    SetWindowAttributeSetter({});
}
