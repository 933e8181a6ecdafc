/*
 * Names the engine's files inside a data folder and finds a monitor's DPI, asking shcore first and
 * the screen's device context second.
 */
#include "EngineEmbedding.h"

WindowsEngineProject WindowsEngineProject::FromFolder(const std::wstring& folder)
{
    WindowsEngineProject project;
    project.assetsPath = folder + L"\\app_assets";
    project.icuDataPath = folder + L"\\icudtl.dat";
    project.libraryPath = folder + L"\\app.so";
    return project;
}

UINT SystemMonitorDpi(HMONITOR monitor)
{
    // shcore's per-monitor query, when this Windows has it; the effective DPI is what the user set.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    UINT dpi = 0;
    if (HMODULE shcore = ::LoadLibraryW(L"shcore.dll")) {
        // Looked up at run time, so the program still starts on a Windows whose shcore lacks the
        // function.
        auto query = reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT dpiY = 0;
        constexpr int effectiveDpi = 0;
        // Zero marks a missing or failed query and leads to the fallback below.
        if (!query || FAILED(query(monitor, effectiveDpi, &dpi, &dpiY)))
            dpi = 0;
        ::FreeLibrary(shcore);
    }
    if (dpi == 0) {
        HDC screen = ::GetDC(nullptr);
        // This is the DPI of the screen as a whole, not of the given monitor.
        dpi = UINT(::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
    }
    return dpi ? dpi : 96;
}
