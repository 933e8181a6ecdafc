#pragma once
// The program's top-level Win32 window: scaled to the DPI of the monitor at its origin, its
// title bar following the Windows theme, one child window (the engine's view) filling it.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// The window class name the window-frame kit recognises as the program's top-level window.
inline constexpr const wchar_t* kHostWindowClassName = L"SKYVANE_HOST_WINDOW";

class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };
    using MonitorDpiQuery = std::function<UINT(HMONITOR)>;

    explicit Win32Window(MonitorDpiQuery monitorDpi);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden, and returns the result of OnCreate.
    bool Create(const std::wstring& title, const Point& origin, const Size& size);
    // Shows the window in its normal state; true when it was visible already.
    bool Show();
    // Releases the window; the class goes away with the last window object.
    void Destroy();
    void SetChildContent(HWND content);
    HWND GetHandle() const { return window_handle_; }
    RECT GetClientArea() const;
    void SetQuitOnClose(bool quitOnClose) { quit_on_close_ = quitOnClose; }

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnCreate();
    virtual void OnDestroy();

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window* GetThisFromHandle(HWND window) noexcept;

    MonitorDpiQuery monitor_dpi_;
    bool quit_on_close_ = false;
    HWND window_handle_ = nullptr;
    HWND child_content_ = nullptr;
};

// Sets a window attribute; DwmSetWindowAttribute in the program.
using WindowAttributeSetter = std::function<HRESULT(HWND, DWORD attribute, const void* value, DWORD size)>;

// The immersive dark title bar the Windows app theme asks for: true for dark, false for light,
// nothing when the theme value cannot be read.
std::optional<bool> ImmersiveDarkModeFromRegistry();

// Applies the Windows app theme to the window's title bar, through setAttribute when given,
// else through the process's setter.
void UpdateTheme(HWND window, const WindowAttributeSetter& setAttribute = {});
// The process's setter; an empty one (the default) is DwmSetWindowAttribute.
void SetWindowAttributeSetter(WindowAttributeSetter setAttribute);
