/*
 * Starts the program: the application object is built first and lives through RunHost, whose
 * result is the exit code. On Windows the console and COM are set up before it.
 */
#include "EngineProject.h"
#include "HostApplication.h"
#include "HostEntry.h"

#ifdef _WIN32
#include "windows/WindowsHost.h"
#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    AttachParentConsoleOrDebuggerConsole();
    InitializeComInMainThread();
    HostApplication app(__argc, __argv);
    const int code = RunHost(GetCommandLineArguments());
    if (code == 0)
        UninitializeCom();
    return code;
}
#else
int main(int argc, char** argv)
{
    HostApplication app(argc, argv);
    return RunHost(GetCommandLineArguments(argc, argv));
}
#endif
