/*
 * Runs the program from COM start-up to the exit code: it creates the host window for the project
 * in the data folder, then dispatches messages until the loop ends.
 */
#include "HostMain.h"

#include "HostWindow.h"
#include "RunnerUtilities.h"

#include <objbase.h>

int RunHost(EngineEmbedding& engine, MessageGetter getMessage)
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    WindowsEngineProject project = WindowsEngineProject::FromFolder(L"data");
    project.entryArguments = GetCommandLineArguments();

    HostWindow window(project, engine);
    if (!window.Create(L"Skyvane", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}))
        return 1;
    window.SetQuitOnClose(true);

    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the loop
    // on both.
    while (getMessage(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    return 0;
}
