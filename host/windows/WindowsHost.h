#pragma once
// Windows-only parts of the Qt program: console, COM and the title-bar theme, on the Win32
// host's own helpers (RunnerUtilities, Win32Window).
#include "RunnerUtilities.h"

class QWindow;

void AttachParentConsoleOrDebuggerConsole();
void InitializeComInMainThread();
void UninitializeCom();
void UpdateTheme(QWindow* window);
