#include "WindowsHost.h"

#include "../TextEncoding.h"

#include <QWindow>
#include <cstdio>
#include <dwmapi.h>
#include <iostream>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

void AttachParentConsoleOrDebuggerConsole()
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        AttachConsoleWindow();
}

void AttachConsoleWindow()
{
    if (!::AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) == 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) == 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

void InitializeComInMainThread()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void UninitializeCom()
{
    ::CoUninitialize();
}

std::vector<std::string> GetCommandLineArguments()
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv)
        return {};
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8FromUtf16(reinterpret_cast<const char16_t*>(argv[i])));
    ::LocalFree(argv);
    return args;
}

void UpdateTheme(QWindow* window)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    const std::optional<bool> dark =
        ImmersiveDarkModeFor(status == ERROR_SUCCESS ? std::optional<std::uint32_t>(value) : std::nullopt);
    if (!dark)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), 20, &enable, sizeof(enable));
}
