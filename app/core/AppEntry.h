#pragma once
// What the program hands to the application library's entry point. Shared by host/ and app/.
#include <exception>

class QQuickView;
class QObject;

struct SkyvaneEntryArgs {
    QQuickView* view = nullptr;          // the window with its engine; the library fills it
    QObject* plugins = nullptr;          // the host-side services, in registration order
    const char* const* args = nullptr;   // entry arguments (UTF-8), program name excluded
    int argCount = 0;
    // Set by the library: receives exceptions that escape an event handler of the program.
    void (*uncaughtHandler)(std::exception_ptr) = nullptr;
};

// Returns false when the root view cannot be loaded.
using SkyvaneEntryFn = bool (*)(SkyvaneEntryArgs*);
inline constexpr const char* kSkyvaneEntrySymbol = "skyvane_app_main";
