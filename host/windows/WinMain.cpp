// The Windows program's entry point.
#include "HostMain.h"
#include "LibraryEngine.h"
#include "RunnerUtilities.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    // Output goes to the command prompt that started the program, or to a console of its own
    // under a debugger.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        AttachConsoleWindow();

    LibraryEngine engine;
    return RunHost(engine);
}
