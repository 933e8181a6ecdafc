/*
 * Wraps a top-level window whose messages reach a C++ object. Create registers the window class if
 * needed, scales the placement, and passes the object to Windows, which hands it back in
 * WM_NCCREATE; WndProc stores it with the window and sends later messages to HandleMessage.
 * Derived classes hook in through OnCreate, OnDestroy and HandleMessage, and SetChildContent
 * supplies the child that is resized and focused with the window. A count of live objects decides
 * when the class is unregistered. The title bar theme is read from the registry at creation and
 * again when the colorization changes.
 */
#include "Win32Window.h"

#include "../DpiScale.h"
#include "../TextEncoding.h"
#include "resources/resource.h"

#include <dwmapi.h>

namespace {

constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The count of live window objects; the class is unregistered when it is back to zero.
int g_active_window_count = 0;

// Registers the shared window class on first use and remembers that it did. The procedure given in
// that first call serves every window until the class is unregistered.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar& Instance()
    {
        static auto* registrar = new WindowClassRegistrar(); // never freed: outlives every window
        return *registrar;
    }

    const wchar_t* GetWindowClass(WNDPROC procedure)
    {
        if (!registered_) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
            windowClass.lpszClassName = kHostWindowClassName;
            ::RegisterClassW(&windowClass);
            registered_ = true;
        }
        return kHostWindowClassName;
    }

    void UnregisterWindowClass()
    {
        ::UnregisterClassW(kHostWindowClassName, nullptr);
        registered_ = false;
    }

private:
    bool registered_ = false;
};

// Lets the non-client area scale with the DPI where this Windows offers it.
void EnableFullDpiSupportIfAvailable(HWND window)
{
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    // Looked up at run time because older Windows lacks it; without it the non-client area simply
    // stays unscaled.
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    ::FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window(MonitorDpiQuery monitorDpi) : monitor_dpi_(std::move(monitorDpi))
{
    // Counts objects, not windows: an object without a window still keeps the class registered.
    ++g_active_window_count;
}

Win32Window::~Win32Window()
{
    // Lowered before Destroy, which unregisters the class when it finds the count at zero. By now
    // virtual calls reach this class's versions, so a derived class must release its own things in
    // its own destructor.
    --g_active_window_count;
    Destroy();
}

bool Win32Window::Create(const std::wstring& title, const Point& origin, const Size& size)
{
    // Lets one object be created again: an earlier window is released first. On a fresh object
    // this still calls OnDestroy, before any OnCreate.
    Destroy();

    const wchar_t* windowClass = WindowClassRegistrar::Instance().GetWindowClass(WndProc);

    // The unscaled origin picks the monitor, and that monitor's DPI then scales both origin and
    // size.
    const HMONITOR monitor = ::MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const double dpi = monitor_dpi_ ? monitor_dpi_(monitor) : 96.0;

    // The style lacks WS_VISIBLE, so the window starts hidden. The last argument carries this
    // object to WM_NCCREATE.
    HWND window = ::CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                    ScaleForDpi(origin.x, dpi), ScaleForDpi(origin.y, dpi),
                                    ScaleForDpi(size.width, dpi), ScaleForDpi(size.height, dpi), nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    UpdateTheme(window);
    return OnCreate();
}

bool Win32Window::Show()
{
    return ::ShowWindow(window_handle_, SW_SHOWNORMAL);
}

LRESULT CALLBACK Win32Window::WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // The first point at which the object is known. A message that arrives before it finds no
    // stored pointer and gets the default handling.
    if (message == WM_NCCREATE) {
        auto* createStruct = reinterpret_cast<CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(createStruct->lpCreateParams));
        auto* that = static_cast<Win32Window*>(createStruct->lpCreateParams);
        EnableFullDpiSupportIfAvailable(window);
        // Set here rather than after CreateWindowExW returns, because messages sent during
        // creation, such as WM_SIZE, already use the handle. WM_NCCREATE itself still goes to
        // DefWindowProcW, whose result lets creation continue.
        that->window_handle_ = window;
    } else if (Win32Window* that = GetThisFromHandle(window)) {
        return that->HandleMessage(window, message, wparam, lparam);
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that Destroy does not call DestroyWindow on a window that is already
        // being destroyed.
        window_handle_ = nullptr;
        Destroy();
        if (quit_on_close_)
            ::PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        // Windows suggests a rectangle suited to the new DPI. Applying it also leads to a WM_SIZE
        // when the size changes, which refits the child.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        const RECT frame = GetClientArea();
        if (child_content_)
            ::MoveWindow(child_content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                         TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        // Keyboard input goes to the child, since the frame has no use for it.
        if (child_content_)
            ::SetFocus(child_content_);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        UpdateTheme(window);
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// DestroyWindow sends WM_DESTROY before it returns, and that handler calls Destroy again.
// OnDestroy therefore runs twice when a live window is released this way, so overrides must bear
// repeated calls.
void Win32Window::Destroy()
{
    OnDestroy();
    if (window_handle_) {
        ::DestroyWindow(window_handle_);
        window_handle_ = nullptr;
    }
    // True just when the last object is in its destructor; elsewhere the object itself still
    // counts.
    if (g_active_window_count == 0)
        WindowClassRegistrar::Instance().UnregisterWindowClass();
}

Win32Window* Win32Window::GetThisFromHandle(HWND window) noexcept
{
    return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::SetChildContent(HWND content)
{
    // Stored before the calls below, so that messages they cause already find the child. The child
    // is not owned here.
    child_content_ = content;
    ::SetParent(content, window_handle_);
    const RECT frame = GetClientArea();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(child_content_);
}

RECT Win32Window::GetClientArea() const
{
    RECT frame{};
    ::GetClientRect(window_handle_, &frame);
    return frame;
}

bool Win32Window::OnCreate()
{
    return true;
}

void Win32Window::OnDestroy() {}

std::optional<bool> ImmersiveDarkModeFromRegistry()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The type flag makes a value that is not a DWORD fail, which then counts as no value.
    const LSTATUS status =
        ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return ImmersiveDarkModeFor(status == ERROR_SUCCESS ? std::optional<std::uint32_t>(value) : std::nullopt);
}

namespace {
WindowAttributeSetter& processSetter()
{
    // Built on first use, so it can be set or read at any point of start-up.
    static WindowAttributeSetter setter;
    return setter;
}
} // namespace

void SetWindowAttributeSetter(WindowAttributeSetter setAttribute)
{
    processSetter() = std::move(setAttribute);
}

void UpdateTheme(HWND window, const WindowAttributeSetter& setAttribute)
{
    const std::optional<bool> dark = ImmersiveDarkModeFromRegistry();
    if (!dark)
        return;
    const BOOL enableDarkMode = *dark ? TRUE : FALSE;
    // Tests whether the chosen function is empty: a given setAttribute wins, then the process's
    // setter, and with both empty the system call is made. The result is ignored, so a Windows
    // that rejects the attribute keeps its usual title bar.
    if (const WindowAttributeSetter& set = setAttribute ? setAttribute : processSetter())
        set(window, kImmersiveDarkModeAttribute, &enableDarkMode, sizeof(enableDarkMode));
    else
        ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enableDarkMode, sizeof(enableDarkMode));
}
