#pragma once
// What the Win32 host needs of the UI engine: the project it loads and a view controller that
// puts the engine's view window into the host window. The program embeds the engine that the
// application library carries (LibraryEngine); tests embed a plain child window.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engine's project: every path relative, inside the data folder, joined with a backslash.
struct WindowsEngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring libraryPath;
    std::string entrypoint;                  // empty: the library's own entry point
    std::vector<std::string> entryArguments; // UTF-8
    int engineOptionA = 0;                   // engine defaults
    int engineOptionB = 0;

    static WindowsEngineProject FromFolder(const std::wstring& folder);
};

// One engine with its view, created at a size.
class EngineViewController {
public:
    virtual ~EngineViewController() = default;
    virtual bool HasEngine() const = 0;
    virtual HWND ViewWindow() const = 0; // null when the view could not be created
    virtual void RegisterPlugin(const char* registrarName) = 0;
    virtual void SetNextFrameCallback(std::function<void()> callback) = 0;
    virtual void ForceRedraw() = 0;
    virtual void ReloadSystemFonts() = 0;
    // A result when the engine or one of its plugins handled a top-level window message.
    virtual std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                            LPARAM lparam) = 0;
};

class EngineEmbedding {
public:
    virtual ~EngineEmbedding() = default;
    virtual std::unique_ptr<EngineViewController> CreateViewController(int width, int height,
                                                                       const WindowsEngineProject& project) = 0;
    virtual UINT GetDpiForMonitor(HMONITOR monitor) = 0;
};

// The DPI of a monitor as the system reports it (96 when it cannot tell).
UINT SystemMonitorDpi(HMONITOR monitor);

// Re-synchronises the engine's output streams with a new console. Provided by the engine that
// is linked into the program.
void ResyncEngineOutputStreams();
