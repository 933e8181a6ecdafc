// The window and the run: DPI scaling, the child content, showing, closing, creation failure and
// the window class's lifetime. These create windows: run them on a display.
#include "Check.h"
#include "HostMain.h"
#include "HostWindow.h"
#include "PlainChildEngine.h"
#include "RunnerUtilities.h"

#include <cstdio>
#include <memory>

namespace {

// Asks for the class under this module's handle, the same process-wide registration that the
// window objects share. A lookup that fails means the class is not registered.
bool classRegistered()
{
    WNDCLASSEXW info{};
    // The structure's size has to be filled in before the call, as Win32 uses it to recognise the
    // structure.
    info.cbSize = sizeof(info);
    return ::GetClassInfoExW(::GetModuleHandleW(nullptr), kHostWindowClassName, &info) != 0;
}

// Handles the thread's messages until the condition holds or ten seconds have passed.
template <typename Condition>
bool pumpUntil(Condition condition)
{
    // The deadline keeps a condition that never comes true from hanging the run. It is tested
    // between rounds, so a handler that blocks inside DispatchMessageW can still overrun it.
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (!condition()) {
        if (::GetTickCount64() > end)
            return false;
        // Drains the whole queue before the condition is tested again. PM_REMOVE takes a WM_QUIT
        // out as well, so a case that wants quitPosted to find one must not pump first.
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(1);
    }
    return true;
}

// Takes a pending WM_QUIT off the thread's queue without waiting and without touching other
// messages. The exit code is written only when one was found; otherwise the caller's value stays.
bool quitPosted(WPARAM* code)
{
    MSG message;
    if (!::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *code = message.wParam;
    return true;
}

// GetWindowRect answers in screen coordinates. Mapping the rectangle as two points, its corners,
// turns it into the parent's client coordinates, which can be compared directly with the client
// area.
RECT childRectInParent(HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Turns a rectangle into text, so that two can be compared with one check and a failure can show
// all four edges, for example (10,10)-(1290,730).
std::string text(const RECT& r)
{
    char out[80];
    // Four 32-bit numbers take at most 11 characters each and the punctuation 7, so 51 characters
    // and the terminator fit in the buffer.
    std::snprintf(out, sizeof(out), "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return out;
}

// Records every window of the host's class that is shown on this thread while it lives.
class ShowRecorder {
public:
    // Starts the count afresh. The count is static because the hook procedure gets no object
    // pointer, so two recorders alive together would share it and the later one would reset it.
    ShowRecorder()
    {
        s_shown = 0;
        // This hook sees messages sent to a window before its window procedure does. The thread id
        // limits it to the current thread, which is why no module handle is needed.
        hook_ = ::SetWindowsHookExW(WH_CALLWNDPROC, procedure, nullptr, ::GetCurrentThreadId());
    }
    ~ShowRecorder() { ::UnhookWindowsHookEx(hook_); }
    bool hooked() const { return hook_ != nullptr; }
    int shown() const { return s_shown; }

private:
    static LRESULT CALLBACK procedure(int code, WPARAM wparam, LPARAM lparam)
    {
        if (code == HC_ACTION) {
            const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
            wchar_t name[64] = {};
            ::GetClassNameW(call->hwnd, name, 64);
            const bool host = std::wstring(name) == kHostWindowClassName;
            // WM_SHOWWINDOW is sent for hiding too; a nonzero wParam means the window is being
            // shown. The class test leaves out the child content and other windows of the thread.
            if (host && call->message == WM_SHOWWINDOW && call->wParam)
                ++s_shown;
        }
        // Passes the call on whether or not it was counted, so that other hooks in the chain still
        // get it.
        return ::CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline int s_shown = 0;
    HHOOK hook_;
};

} // namespace

// Sizes and origins are given at 96 DPI and scaled by dpi / 96. At 120 the factor is 1.25: the
// origin 10 becomes 12.5 and is cut to 12, while 1280x720 becomes 1600x900.
TEST_CASE(window, created_hidden_at_the_origin_scaled_for_the_monitor_dpi)
{
    struct Row {
        const char* name;
        UINT dpi;
        RECT expected;
    };
    const Row rows[] = {
        {"96", 96, {10, 10, 10 + 1280, 10 + 720}},
        {"120 truncates 12.5", 120, {12, 12, 12 + 1600, 12 + 900}},
        {"144", 144, {15, 15, 15 + 1920, 15 + 1080}},
    };
    // Each row gets its own engine and window, so the DPI requests and the last view belong to
    // that row alone.
    for (const Row& row : rows) {
        PlainChildEngine engine;
        engine.dpi = row.dpi;
        HostWindow window(WindowsEngineProject::FromFolder(L"data"), engine);
        CHECK(window.Create(L"Skyvane", {10, 10}, {1280, 720}));
        RECT rect{};
        ::GetWindowRect(window.GetHandle(), &rect);
        CHECK_EQ_IN(row.name, text(rect), text(row.expected));
        CHECK(!::IsWindowVisible(window.GetHandle()));
        // The DPI asked for is that of the monitor holding the origin.
        CHECK_EQ_IN(row.name, engine.dpiAskedFor.size(), size_t(1));
        if (!engine.dpiAskedFor.empty())
            CHECK(engine.dpiAskedFor[0] == ::MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST));
        // The engine's view is made at the size of the client area.
        const RECT client = window.GetClientArea();
        CHECK(engine.lastView != nullptr);
        if (engine.lastView) {
            CHECK_EQ_IN(row.name, engine.lastView->createdWidth, int(client.right - client.left));
            CHECK_EQ_IN(row.name, engine.lastView->createdHeight, int(client.bottom - client.top));
        }
        wchar_t title[32] = {};
        ::GetWindowTextW(window.GetHandle(), title, 32);
        CHECK(std::wstring(title) == L"Skyvane");
    }
}

// Checks the fit once after creation and then after each resize, comparing the child's rectangle
// in parent coordinates with the client area.
TEST_CASE(window, child_content_fills_the_client_area_and_follows_its_size)
{
    PlainChildEngine engine;
    HostWindow window(WindowsEngineProject::FromFolder(L"data"), engine);
    CHECK(window.Create(L"Skyvane", {10, 10}, {1280, 720}));
    PlainChildView* view = engine.lastView;
    CHECK(view != nullptr);
    if (!view)
        return;
    CHECK(::GetParent(view->window()) == window.GetHandle());
    CHECK_EQ(text(childRectInParent(view->window())), text(window.GetClientArea()));

    const struct {
        const char* name;
        int width;
        int height;
    } sizes[] = {{"smaller", 800, 600}, {"larger", 1500, 900}, {"tiny", 200, 150}};
    for (const auto& size : sizes) {
        ::SetWindowPos(window.GetHandle(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
        // Nothing is pumped first: SetWindowPos sends the size messages to a window of the same
        // thread before it returns, so the child must already have followed.
        const RECT client = window.GetClientArea();
        CHECK_EQ_IN(size.name, text(childRectInParent(view->window())), text(client));
        CHECK(client.right < size.width); // the frame takes its part: the client area is what moved
    }
}

TEST_CASE(window, shown_on_the_first_frame_with_the_plugins_registered_in_order)
{
    PlainChildEngine engine;
    // Installed before the window is created, so that a showing during Create would be counted too
    // and break the expected total of one.
    ShowRecorder recorder;
    CHECK(recorder.hooked());
    HostWindow window(WindowsEngineProject::FromFolder(L"data"), engine);
    CHECK(window.Create(L"Skyvane", {10, 10}, {1280, 720}));
    PlainChildView* view = engine.lastView;
    CHECK(view != nullptr);
    if (!view)
        return;
    CHECK(!::IsWindowVisible(window.GetHandle()));
    CHECK_EQ(view->framesRendered, 0);

    // The frame arrives while messages are handled, so the window stays hidden up to here and the
    // loop has to be pumped for it.
    CHECK(pumpUntil([&] { return view->framesRendered == 1; }));
    CHECK(::IsWindowVisible(window.GetHandle()));
    CHECK_EQ(recorder.shown(), 1);
    // Activation hands the keyboard focus to the content.
    ::SetFocus(window.GetHandle());
    // Confirms that the focus starts on the host window itself; otherwise the check after
    // WM_ACTIVATE could pass without the focus having moved.
    CHECK(::GetFocus() == window.GetHandle());
    ::SendMessageW(window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(::GetFocus() == view->window());

    const std::vector<std::string> expected{
        "window_frame",       "cloud_documents",  "file_selector",  "cloud_auth",
        "cloud_core",         "cloud_files",      "secure_storage", "pdf_combiner",
        "permission_handler", "screen_retriever", "share",          "sqlite",
        "url_launcher",       "video_player",     "web_view",       "window_manager",
    };
    // Compares whole lists, so a missing, extra or repeated plugin fails, and so does a changed
    // order.
    CHECK_EQ(view->plugins, expected);

    ::SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    CHECK_EQ(view->fontReloads, 1);
}

TEST_CASE(window, dpi_change_takes_the_suggested_rectangle)
{
    PlainChildEngine engine;
    HostWindow window(WindowsEngineProject::FromFolder(L"data"), engine);
    CHECK(window.Create(L"Skyvane", {10, 10}, {1280, 720}));
    // Differs from the current window in both origin and size, so a handler that only moves or
    // only resizes fails. The size is 1280x720 at 120 DPI: 1600x900.
    RECT suggested{100, 120, 100 + 1600, 120 + 900};
    CHECK_EQ(::SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)),
             LRESULT(0));
    RECT rect{};
    ::GetWindowRect(window.GetHandle(), &rect);
    CHECK_EQ(text(rect), std::string("(100,120)-(1700,1020)"));
    // The engine's view still covers the client area.
    if (engine.lastView)
        CHECK_EQ(text(childRectInParent(engine.lastView->window())), text(window.GetClientArea()));
}

TEST_CASE(window, destroy_ends_the_loop_with_zero_only_when_quit_on_close)
{
    // Closes a window under both settings. In either case the handle is cleared and the controller
    // released; the setting decides only whether a quit message follows.
    for (const bool quitOnClose : {true, false}) {
        PlainChildEngine engine;
        HostWindow window(WindowsEngineProject::FromFolder(L"data"), engine);
        CHECK(window.Create(L"Skyvane", {10, 10}, {1280, 720}));
        window.SetQuitOnClose(quitOnClose);
        CHECK_EQ(engine.controllersAlive, 1);
        ::SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0); // the system's close destroys the window
        CHECK(window.GetHandle() == nullptr);
        CHECK_EQ_IN(quitOnClose ? "quit on close" : "no quit", engine.controllersAlive, 0);
        // A start value other than zero, so the check for code 0 shows that the message really
        // supplied it.
        WPARAM code = 99;
        // Also removes the message; left in the queue, the quit of the first round would be found
        // in the second, where none is expected.
        const bool posted = quitPosted(&code);
        CHECK_EQ_IN(quitOnClose ? "quit on close" : "no quit", posted, quitOnClose);
        if (posted)
            CHECK_EQ(code, WPARAM(0));
    }
}

TEST_CASE(window, class_unregistered_only_after_the_last_window_object)
{
    // Held by pointers so that each object can be destroyed at a chosen moment, separately from
    // its window.
    auto first = std::make_unique<Win32Window>(nullptr);
    auto second = std::make_unique<Win32Window>(nullptr);
    CHECK(first->Create(L"first", {10, 10}, {300, 200}));
    CHECK(second->Create(L"second", {10, 10}, {300, 200}));
    CHECK(classRegistered());

    // Destroyed windows leave the class registered while window objects live.
    ::DestroyWindow(first->GetHandle());
    CHECK(first->GetHandle() == nullptr);
    CHECK(classRegistered());
    ::DestroyWindow(second->GetHandle());
    CHECK(second->GetHandle() == nullptr);
    CHECK(classRegistered());
    first.reset();
    CHECK(classRegistered());

    second.reset();
    // With the last object gone the class must go too, although both windows had been destroyed
    // long before.
    CHECK(!classRegistered());

    // A later window registers it again.
    Win32Window third(nullptr);
    CHECK(third.Create(L"third", {10, 10}, {300, 200}));
    CHECK(classRegistered());
}

TEST_CASE(window, run_closes_with_zero)
{
    PlainChildEngine engine;
    ShowRecorder recorder;
    std::wstring title;
    RECT rect{};
    // Reads the title and rectangle while the window still exists, as RunHost returns only after
    // the close. The close is posted, not sent, so the window is not destroyed inside the engine's
    // own callback.
    engine.onFrame = [&](PlainChildView& view) {
        const HWND root = ::GetAncestor(view.window(), GA_ROOT);
        wchar_t buffer[32] = {};
        ::GetWindowTextW(root, buffer, 32);
        title = buffer;
        ::GetWindowRect(root, &rect);
        ::PostMessageW(root, WM_CLOSE, 0, 0);
    };
    CHECK_EQ(RunHost(engine), 0);
    CHECK_EQ(recorder.shown(), 1);
    // The window of the run: its title, origin and size at 96 DPI.
    CHECK(title == L"Skyvane");
    // At 96 DPI nothing is scaled: 10 + 1280 = 1290 and 10 + 720 = 730.
    CHECK_EQ(text(rect), std::string("(10,10)-(1290,730)"));
    CHECK_EQ(engine.controllersAlive, 0);
    CHECK(!classRegistered());
    CHECK(::FindWindowW(kHostWindowClassName, nullptr) == nullptr);

    // The project: relative paths inside data, the process's arguments after the program name.
    CHECK(engine.lastProject.libraryPath == L"data\\app.so");
    CHECK(engine.lastProject.icuDataPath == L"data\\icudtl.dat");
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    CHECK(engine.lastProject.assetsPath.rfind(L"data\\", 0) == 0);
    CHECK(engine.lastProject.entrypoint.empty());
    CHECK_EQ(engine.lastProject.entryArguments, GetCommandLineArguments());
}

// A failing GetMessageW (it answers -1) ends the loop instead of dispatching what it did not get.
TEST_CASE(window, run_ends_when_getting_a_message_fails)
{
    // Static so that the lambda can count without capturing anything. It is set to zero
    // separately, since the initialiser runs only once per process.
    static int calls = 0;
    calls = 0;
    PlainChildEngine engine;
    const int code = RunHost(engine, [](MSG* message, HWND, UINT, UINT) -> BOOL {
        ++calls;
        if (calls > 100) { // a loop that goes on gets the quit message at last
            message->message = WM_QUIT;
            return 0;
        }
        *message = MSG{};
        // As a plain truth value -1 counts as true, so a loop that tests only for nonzero would
        // carry on; the count of exactly one call shows that this one stopped.
        return -1;
    });
    CHECK_EQ(calls, 1);
    CHECK_EQ(code, 0);
    CHECK_EQ(engine.controllersAlive, 0);
    CHECK(::FindWindowW(kHostWindowClassName, nullptr) == nullptr);
}

TEST_CASE(window, creation_failure_gives_one_and_shows_no_window)
{
    // Covers both points of failure, a missing engine and a missing view. Each must give exit code
    // 1 and leave no controller, window or registered class behind.
    for (const auto failure : {PlainChildEngine::Failure::NoEngine, PlainChildEngine::Failure::NoView}) {
        const char* name = failure == PlainChildEngine::Failure::NoEngine ? "no engine" : "no view";
        PlainChildEngine engine;
        engine.failure = failure;
        // Created anew in each round, which sets the shared count back to zero before the run.
        ShowRecorder recorder;
        CHECK(recorder.hooked());
        CHECK_EQ_IN(name, RunHost(engine), 1);
        CHECK_EQ_IN(name, recorder.shown(), 0);
        CHECK_EQ_IN(name, engine.controllersAlive, 0);
        CHECK(::FindWindowW(kHostWindowClassName, nullptr) == nullptr);
        CHECK(!classRegistered());
    }
}
