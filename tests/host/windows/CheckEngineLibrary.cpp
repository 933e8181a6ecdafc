// An application library for the program checks: its engine's view is a plain child window.
// After the first frame it writes what it saw to the file named by SKYVANE_CHECK_ENGINE_OUT,
// then closes the program's window.
#include "EngineLibraryApi.h"
#include "PlainChildView.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The object behind the untyped pointer that createView returns. The functions in kApi cast it
// back, and the table's delete entry frees it, so no call may use the pointer after that.
struct View {
    PlainChildView child;
    std::vector<std::string> arguments;
    void (*callback)(void*) = nullptr;
    void* context = nullptr;
    View(int width, int height) : child(width, height) {}
};

// Climbs from the child to its top-level window, so the host must have adopted the child by the
// time the first frame runs.
void report(View& view)
{
    const HWND root = ::GetAncestor(view.child.window(), GA_ROOT);
    wchar_t path[MAX_PATH] = {};
    // Without the variable nothing is written, but the close message below is still posted, so the
    // program ends either way.
    if (::GetEnvironmentVariableW(L"SKYVANE_CHECK_ENGINE_OUT", path, MAX_PATH)) {
        // Binary mode keeps each \n as one byte, which lets a reader compare the text exactly.
        if (FILE* out = ::_wfopen(path, L"wb")) {
            wchar_t name[64] = {};
            ::GetClassNameW(root, name, 64);
            wchar_t title[64] = {};
            ::GetWindowTextW(root, title, 64);
            RECT rect{};
            ::GetWindowRect(root, &rect);
            // The size is derived from the edges: left 10 and right 1290 print as a width of 1280.
            std::fprintf(out, "visible %d\nclass %ls\ntitle %ls\nrect (%ld,%ld) %ldx%ld\n", ::IsWindowVisible(root) ? 1 : 0,
                         name, title, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            for (const std::string& plugin : view.child.plugins)
                std::fprintf(out, "plugin %s\n", plugin.c_str());
            for (const std::string& argument : view.arguments)
                std::fprintf(out, "argument [%s]\n", argument.c_str());
            std::fclose(out);
        }
    }
    ::PostMessageW(root, WM_CLOSE, 0, 0);
}

void* createView(const SkyvaneEngineViewArgs* args)
{
    auto* view = new View(args->width, args->height);
    for (int i = 0; i < args->argumentCount; ++i)
        view->arguments.emplace_back(args->arguments[i]);
    // The host's callback is looked up when the frame runs, so it may be set after creation. It
    // runs before report(), which therefore sees what the callback did to the window, such as
    // showing it.
    view->child.setNextFrameCallback([view] {
        if (view->callback)
            view->callback(view->context);
        report(*view);
    });
    return view;
}

// The entries are matched to the struct by position, so their order must follow its fields. The
// lambdas capture nothing, which is what lets them become plain function pointers.
const SkyvaneEngineApi kApi{
    kSkyvaneEngineApiVersion,
    createView,
    [](void* view) { return static_cast<View*>(view)->child.window(); },
    [](void* view, const char* name) { static_cast<View*>(view)->child.registerPlugin(name); },
    [](void* view, void (*callback)(void*), void* context) {
        static_cast<View*>(view)->callback = callback;
        static_cast<View*>(view)->context = context;
    },
    [](void* view) { static_cast<View*>(view)->child.forceRedraw(); },
    [](void* view) { ++static_cast<View*>(view)->child.fontReloads; },
    [](void*, HWND, UINT, WPARAM, LPARAM, LRESULT*) { return 0; },
    [](void* view) { delete static_cast<View*>(view); },
    [] {},
};

} // namespace

// C linkage keeps the exported name undecorated, so it can be looked up by name after loading.
extern "C" __declspec(dllexport) const SkyvaneEngineApi* skyvane_engine_api()
{
    return &kApi;
}
