/*
 * Creates a window whose procedure finds its PlainChildView through the window's user data.
 * forceRedraw() only posts a message, so a frame is rendered, and the pending callback run, when
 * the creating thread pumps its messages.
 */
#include "PlainChildView.h"

namespace {

constexpr UINT kRenderFrame = WM_APP + 1;
constexpr const wchar_t* kClassName = L"SkyvaneCheckContent";

} // namespace

PlainChildView::PlainChildView(int width, int height) : createdWidth(width), createdHeight(height)
{
    // A static initialiser registers the class once per process; registering the same name again
    // would fail.
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassW(&windowClass);
    }();
    (void)registered;
    // A hidden top-level window until the host makes it its child.
    window_ = ::CreateWindowExW(0, kClassName, L"content", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
    ::SetWindowLongW(window_, GWL_STYLE, WS_CHILD | WS_VISIBLE);
}

PlainChildView::~PlainChildView()
{
    // The window may already be gone, because destroying a parent destroys its children. Clearing
    // the user data first keeps the procedure from reaching this object while the window goes
    // down.
    if (::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

void PlainChildView::forceRedraw()
{
    ::PostMessageW(window_, kRenderFrame, 0, 0);
}

void PlainChildView::renderFrame()
{
    ++framesRendered;
    // The callback is taken out before it is called, so it can set a new one without replacing the
    // function that is still running.
    if (auto callback = std::move(next_frame_))
        callback();
}

LRESULT CALLBACK PlainChildView::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Stores the `this` given to CreateWindowExW. Messages that arrive earlier find null user
    // data, and this one still goes on to the default procedure, without which creation would
    // fail.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == kRenderFrame) {
        if (auto* view = reinterpret_cast<PlainChildView*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
            view->renderFrame();
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}
