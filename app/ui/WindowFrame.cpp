/*
 * Passes the title bar's calls on to the window manager. They go through withWindow, which does
 * nothing while there is no instance and reports exceptions to Zone, so that none escapes into
 * QML.
 */
#include "WindowFrame.h"

#include "core/Zone.h"
#include "platform/WindowManager.h"

namespace {

template <typename Action> void withWindow(Action action)
{
    WindowManager* wm = WindowManager::instance();
    if (!wm)
        return;
    try {
        action(*wm);
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

} // namespace

void WindowFrame::startDragging()
{
    withWindow([](WindowManager& wm) { wm.startDragging(); });
}

void WindowFrame::minimize()
{
    withWindow([](WindowManager& wm) { wm.minimize(); });
}

void WindowFrame::toggleMaximize()
{
    // The state is asked for on each call, not remembered, so it also follows changes made
    // elsewhere.
    withWindow([](WindowManager& wm) {
        if (wm.isMaximized())
            wm.unmaximize();
        else
            wm.maximize();
    });
}

void WindowFrame::close()
{
    withWindow([](WindowManager& wm) { wm.close(); });
}
