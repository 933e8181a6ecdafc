/*
 * Joins the Win32 window to the UI engine. OnCreate makes the view controller, registers the
 * plugins, puts the view into the window and waits for a frame before showing it. From then on the
 * engine sees each message before the base class does, until OnDestroy or the destructor lets the
 * controller go.
 */
#include "HostWindow.h"

#include "../PluginNames.h"

HostWindow::HostWindow(const WindowsEngineProject& project, EngineEmbedding& engine)
    : Win32Window([&engine](HMONITOR monitor) { return engine.GetDpiForMonitor(monitor); }),
      project_(project),
      engine_(engine)
{
}

HostWindow::~HostWindow()
{
    // The engine goes while the host window still exists; the base destructor's Destroy can no
    // longer reach this class's OnDestroy.
    controller_.reset();
}

void RegisterPlugins(EngineViewController& controller)
{
    for (const char* name : kPluginRegistrarNames)
        controller.RegisterPlugin(name);
}

bool HostWindow::OnCreate()
{
    if (!Win32Window::OnCreate())
        return false;

    const RECT frame = GetClientArea();
    controller_ = engine_.CreateViewController(frame.right - frame.left, frame.bottom - frame.top, project_);
    // Returning false here makes Create fail, and RunHost then exits with 1.
    if (!controller_ || !controller_->HasEngine() || !controller_->ViewWindow())
        return false;

    RegisterPlugins(*controller_);
    SetChildContent(controller_->ViewWindow());

    controller_->SetNextFrameCallback([this] { Show(); });
    // Asked for after the callback is set, so that a frame drawn earlier cannot leave the window
    // hidden.
    controller_->ForceRedraw();
    return true;
}

void HostWindow::OnDestroy()
{
    // Destroy can run this more than once for one window, so an empty controller is normal here.
    if (controller_) {
        auto controller = std::move(controller_); // the field is clear before the engine goes
        controller.reset();
    }
    Win32Window::OnDestroy();
}

LRESULT HostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // Empty while the window is being created and after OnDestroy; such messages go straight to
    // the base class.
    if (controller_) {
        if (std::optional<LRESULT> result = controller_->HandleTopLevelWindowProc(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && controller_)
        controller_->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
