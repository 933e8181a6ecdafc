#pragma once
// The C interface by which the application library hands the program its UI engine. The
// library exports kSkyvaneEngineApiSymbol, returning a table that stays valid while it is loaded.
#include <windows.h>

extern "C" {

// The texts are valid during createView only.
struct SkyvaneEngineViewArgs {
    int width;
    int height;
    const wchar_t* assetsPath;
    const wchar_t* icuDataPath;
    const wchar_t* libraryPath;
    const char* entrypoint;        // empty: the library's own entry point
    const char* const* arguments;  // UTF-8, program name excluded
    int argumentCount;
};

struct SkyvaneEngineApi {
    int version; // kSkyvaneEngineApiVersion
    // Starts an engine with its view at this size; null when the engine cannot start.
    void* (*createView)(const SkyvaneEngineViewArgs* args);
    HWND (*viewWindow)(void* view); // null when there is no view
    void (*registerPlugin)(void* view, const char* registrarName);
    void (*setNextFrameCallback)(void* view, void (*callback)(void* context), void* context);
    void (*forceRedraw)(void* view);
    void (*reloadSystemFonts)(void* view);
    // Non-zero when the engine handled the message; *result holds its answer.
    int (*handleTopLevelWindowProc)(void* view, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    LRESULT* result);
    void (*destroyView)(void* view);
    void (*resyncOutputStreams)();
};

using SkyvaneEngineApiFn = const SkyvaneEngineApi* (*)();
}

inline constexpr int kSkyvaneEngineApiVersion = 1;
inline constexpr const char* kSkyvaneEngineApiSymbol = "skyvane_engine_api";
