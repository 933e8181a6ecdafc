#pragma once
// The entry point's helpers: a console of the program's own, the command line as UTF-8.
#include <string>
#include <vector>

// Creates a console for the process and routes standard output and standard error to it.
void AttachConsoleWindow();

// The process's arguments without the program name, as UTF-8.
std::vector<std::string> GetCommandLineArguments();

// The same for a given command line, split as CommandLineToArgvW splits it.
std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine);

// UTF-16 to UTF-8; null, or text that is not valid UTF-16 (a lone surrogate), gives "".
std::string Utf8FromUtf16(const wchar_t* text);
