/*
 * Gives the process a console and reads its command line as UTF-8. The command line is split by
 * the shell's rules, then each argument is converted on its own.
 */
#include "RunnerUtilities.h"

#include "EngineEmbedding.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <cwchar>
#include <iostream>

void AttachConsoleWindow()
{
    // Fails when the process already has a console; the streams then stay as they are.
    if (!::AllocConsole())
        return;
    // The descriptors 1 and 2 follow the reopened streams, for code that writes to them directly.
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) == 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) == 0)
        _dup2(_fileno(stderr), 2);
    std::ios::sync_with_stdio();
    // Comes last, so that the engine picks up the descriptors already pointing at the console.
    ResyncEngineOutputStreams();
}

std::vector<std::string> GetCommandLineArguments()
{
    return ArgumentsFromCommandLine(::GetCommandLineW());
}

std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine)
{
    int argc = 0;
    // The array and its strings are one block, so a single LocalFree releases them all.
    wchar_t** argv = ::CommandLineToArgvW(commandLine, &argc);
    if (!argv)
        return {};
    std::vector<std::string> args;
    // Index 0 is the program name. An argument that cannot be converted stays in the list as an
    // empty string, so the later ones keep their positions.
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8FromUtf16(argv[i]));
    ::LocalFree(argv);
    return args;
}

std::string Utf8FromUtf16(const wchar_t* text)
{
    if (!text)
        return {};
    // A length of -1 counts the terminator too: "abc" needs 4, which leaves 3. Invalid UTF-16
    // gives 0 and ends as an empty string.
    const int needed = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    const int length = needed > 0 ? needed - 1 : 0;
    if (length == 0)
        return {};
    std::string out(size_t(length), '\0');
    // The explicit length leaves the terminator out, so the output fits the buffer exactly.
    const int written = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, int(std::wcslen(text)),
                                              out.data(), length, nullptr, nullptr);
    if (written == 0)
        return {};
    return out;
}
