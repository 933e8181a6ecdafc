/*
 * Loads the application library from the program's folder and drives its engine through the C
 * function table it exports. CreateViewController loads the library on first use, passes the
 * project's paths and arguments to createView, and wraps the returned handle in a
 * LibraryViewController. When loading fails it returns a NoEngine instead, so the caller gets an
 * object to ask either way. The table is kept in g_engine and shared by later views and by the
 * output stream resync.
 */
#include "LibraryEngine.h"

#include "EngineLibraryApi.h"

#include <cstdio>

namespace {

// The engine of the loaded library; the library stays loaded for the rest of the process.
const SkyvaneEngineApi* g_engine = nullptr;

// Returns the cached table, or loads the library and checks its table before caching it. A failure
// is printed to standard error and leaves the cache empty, so the next view tries again. Once a
// load has succeeded, a different libraryPath has no effect.
const SkyvaneEngineApi* LoadEngine(const std::wstring& libraryPath)
{
    if (g_engine)
        return g_engine;
    // Only the program's own folder: a library of the same name in the current folder is not
    // the program's.
    const std::wstring path = ProgramFolder() + libraryPath;
    // With a full path, this flag makes Windows look for the library's own dependencies in the
    // library's folder rather than the program's.
    HMODULE library = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        std::fprintf(stderr, "Cannot load %ls (error %lu)\n", path.c_str(), ::GetLastError());
        return nullptr;
    }
    auto entry = reinterpret_cast<SkyvaneEngineApiFn>(
        reinterpret_cast<void*>(::GetProcAddress(library, kSkyvaneEngineApiSymbol)));
    const SkyvaneEngineApi* api = entry ? entry() : nullptr;
    // The version is compared before any other entry is used, since a table of another version may
    // be laid out differently.
    if (!api || api->version != kSkyvaneEngineApiVersion) {
        std::fprintf(stderr, "%ls has no engine of this program\n", path.c_str());
        ::FreeLibrary(library);
        return nullptr;
    }
    g_engine = api;
    return g_engine;
}

// Owns one view handle of the C interface and forwards each call to the table. The handle may be
// null when createView failed; callers must check HasEngine before the forwarding calls, which
// pass it on unchecked.
class LibraryViewController : public EngineViewController {
public:
    LibraryViewController(const SkyvaneEngineApi* api, void* view) : api_(api), view_(view) {}
    ~LibraryViewController() override
    {
        // Runs before the fields are destroyed, so next_frame_ still exists while the engine shuts
        // the view down.
        if (view_)
            api_->destroyView(view_);
    }

    bool HasEngine() const override { return view_ != nullptr; }
    HWND ViewWindow() const override { return view_ ? api_->viewWindow(view_) : nullptr; }
    void RegisterPlugin(const char* registrarName) override { api_->registerPlugin(view_, registrarName); }
    void SetNextFrameCallback(std::function<void()> callback) override
    {
        next_frame_ = std::move(callback);
        // The C interface takes a plain function and a context, so the callback stays in
        // next_frame_ and the captureless lambda finds it through this. The object must therefore
        // stay at the same address while the view lives.
        api_->setNextFrameCallback(
            view_, [](void* context) { static_cast<LibraryViewController*>(context)->RunNextFrame(); }, this);
    }
    void ForceRedraw() override { api_->forceRedraw(view_); }
    void ReloadSystemFonts() override { api_->reloadSystemFonts(view_); }
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                    LPARAM lparam) override
    {
        // The optional keeps a handled message whose answer is 0 apart from one the engine did not
        // handle.
        LRESULT result = 0;
        if (api_->handleTopLevelWindowProc(view_, window, message, wparam, lparam, &result))
            return result;
        return std::nullopt;
    }

private:
    void RunNextFrame()
    {
        // Moved out of the field before the call, so a callback that sets the next one does not
        // replace itself while it is running.
        if (auto callback = std::move(next_frame_))
            callback();
    }

    const SkyvaneEngineApi* api_;
    void* view_;
    std::function<void()> next_frame_;
};

// Stands for an engine that could not be loaded.
class NoEngine : public EngineViewController {
public:
    bool HasEngine() const override { return false; }
    HWND ViewWindow() const override { return nullptr; }
    void RegisterPlugin(const char*) override {}
    void SetNextFrameCallback(std::function<void()>) override {}
    void ForceRedraw() override {}
    void ReloadSystemFonts() override {}
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
};

} // namespace

std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and on, until the path fits with its terminator.
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // For C:\App\host.exe the last separator is at index 6, so the first 7 characters, C:\App\,
    // are kept.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::unique_ptr<EngineViewController> LibraryEngine::CreateViewController(int width, int height,
                                                                          const WindowsEngineProject& project)
{
    const SkyvaneEngineApi* api = LoadEngine(project.libraryPath);
    if (!api)
        return std::make_unique<NoEngine>();
    // These pointers borrow the strings in project.entryArguments, which outlive the createView
    // call below.
    std::vector<const char*> arguments;
    for (const std::string& argument : project.entryArguments)
        arguments.push_back(argument.c_str());
    // Named variables rather than temporaries, because args holds bare pointers into them until
    // createView returns.
    const std::wstring assets = ProgramFolder() + project.assetsPath;
    const std::wstring icuData = ProgramFolder() + project.icuDataPath;
    const std::wstring library = ProgramFolder() + project.libraryPath;
    const SkyvaneEngineViewArgs args{width,
                                     height,
                                     assets.c_str(),
                                     icuData.c_str(),
                                     library.c_str(),
                                     project.entrypoint.c_str(),
                                     arguments.data(),
                                     int(arguments.size())};
    // A null view is wrapped as well: HasEngine then reports false and the destructor has nothing
    // to destroy.
    return std::make_unique<LibraryViewController>(api, api->createView(&args));
}

UINT LibraryEngine::GetDpiForMonitor(HMONITOR monitor)
{
    return SystemMonitorDpi(monitor);
}

void ResyncEngineOutputStreams()
{
    // An engine loaded later starts with the process's streams as they are then.
    if (g_engine && g_engine->resyncOutputStreams)
        g_engine->resyncOutputStreams();
}
