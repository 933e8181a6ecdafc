#pragma once
// Windows-only parts of the program: console, COM, the UTF-16 command line and the title-bar theme.
#include <string>
#include <vector>

class QWindow;

void AttachParentConsoleOrDebuggerConsole();
void AttachConsoleWindow();
void InitializeComInMainThread();
void UninitializeCom();
std::vector<std::string> GetCommandLineArguments();
void UpdateTheme(QWindow* window);
