/*
 * Hands the Qt program the Win32 host's console and theme helpers, plus COM for its main thread;
 * each successful CoInitializeEx needs one CoUninitialize on the same thread.
 */
#include "WindowsHost.h"

#include "EngineEmbedding.h"
#include "Win32Window.h"

#include <QWindow>
#include <objbase.h>
#include <windows.h>

void AttachParentConsoleOrDebuggerConsole()
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        AttachConsoleWindow();
}

void InitializeComInMainThread()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void UninitializeCom()
{
    ::CoUninitialize();
}

void UpdateTheme(QWindow* window)
{
    // winId() creates the native window if it does not exist yet.
    UpdateTheme(reinterpret_cast<HWND>(window->winId()));
}

void ResyncEngineOutputStreams()
{
    // Qt writes through the C runtime's streams, which AttachConsoleWindow has reopened.
}
