// The built program: its resources, and its exit codes when started as a process in a folder
// of its own, without an application library, with a broken one and with the checks' engine.
#include "Check.h"
#include "LibraryEngine.h"
#include "RunnerUtilities.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The checks sit in tests/ of the Windows build, the program and the engine library beside.
std::wstring buildFile(const wchar_t* relative)
{
    // The parts are joined without a separator, so ProgramFolder() has to end in one.
    return ProgramFolder() + relative;
}

// The process id keeps runs at the same time apart, as in skyvane-program-1234-missing. The
// returned path ends in a backslash, so callers append file names directly.
std::wstring freshFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"skyvane-program-" + std::to_wstring(::GetCurrentProcessId()) +
                                L"-" + name + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Starts the program with this command line; its exit code, or -1 when it did not end in 30 s.
long runProgram(const std::wstring& program, std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the by-value copy and data(). The null
    // environment and folder arguments make the child inherit this process's variables and current
    // folder, which the checks below depend on. A program that cannot be started gives -2, apart
    // from the -1 of a timeout.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return -2;
    long code = -1;
    // On a timeout the program is killed with code 99, but that code is not read back, so the
    // result stays -1.
    if (::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        code = long(exitCode);
    } else {
        ::TerminateProcess(process.hProcess, 99);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// A file that cannot be opened reads as an empty string, which then fails the comparison with the
// expected text. Binary mode leaves line ends as they were written.
std::string readFile(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks in a single string table, named by language and code page in the query; a missing table or
// entry gives an empty string. The value found points into `block`, so it is converted before
// returning.
std::string versionText(const std::vector<char>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
        return {};
    return Utf8FromUtf16(static_cast<const wchar_t*>(value));
}

} // namespace

TEST_CASE(program, resources)
{
    const std::wstring program = buildFile(L"..\\Skyvane.exe");
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    CHECK(size > 0);
    std::vector<char> block(size);
    CHECK(::GetFileVersionInfoW(program.c_str(), 0, size, block.data()));
    CHECK_EQ(versionText(block, L"FileVersion"), std::string("7.0.0+14"));
    CHECK_EQ(versionText(block, L"ProductVersion"), std::string("7.0.0+14"));
    CHECK_EQ(versionText(block, L"FileDescription"), std::string("Skyvane"));
    CHECK_EQ(versionText(block, L"InternalName"), std::string("Skyvane"));
    CHECK_EQ(versionText(block, L"ProductName"), std::string("Skyvane"));
    CHECK_EQ(versionText(block, L"OriginalFilename"), std::string("Skyvane.exe"));

    // Loaded as data only: no code of the program runs and its imports are not resolved, but its
    // resources can be read.
    HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(module != nullptr);
    // CHECK reports without leaving the function, so the lookups below need this return.
    if (!module)
        return;
    // The icon group 101 holds one 256 x 256 image.
    HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    CHECK(group != nullptr);
    if (group) {
        // The group begins with three 16-bit fields, the third being the number of images. The
        // first entry follows at header + 3, six bytes in, and starts with one byte each for width
        // and height.
        const auto* header = static_cast<const WORD*>(::LockResource(::LoadResource(module, group)));
        CHECK_EQ(header[2], WORD(1));
        const auto* entry = reinterpret_cast<const BYTE*>(header + 3);
        CHECK_EQ(int(entry[0]), 0); // 0 stands for 256
        CHECK_EQ(int(entry[1]), 0);
    }
    HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    CHECK(manifest != nullptr);
    if (manifest) {
        // Resource data has no terminating zero, so the length comes from SizeofResource.
        const std::string text(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                               ::SizeofResource(module, manifest));
        CHECK(text.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2<") !=
              std::string::npos);
        CHECK(text.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
        CHECK(text.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    }
    ::FreeLibrary(module);
}

// Three folders each get their own copy of the program, and each run must end with 1: no library
// at all, a file that is not a library, and a working library placed only in the current folder.
TEST_CASE(program, exits_with_one_without_a_usable_library)
{
    const std::wstring missing = freshFolder(L"missing");
    CHECK(::CopyFileW(buildFile(L"..\\Skyvane.exe").c_str(), (missing + L"Skyvane.exe").c_str(), FALSE));
    CHECK_EQ_IN("no library", runProgram(missing + L"Skyvane.exe", L"Skyvane.exe"), 1L);

    const std::wstring broken = freshFolder(L"broken");
    CHECK(::CopyFileW(buildFile(L"..\\Skyvane.exe").c_str(), (broken + L"Skyvane.exe").c_str(), FALSE));
    ::CreateDirectoryW((broken + L"data").c_str(), nullptr);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(std::filesystem::path(broken + L"data\\app.so")) << "not a library";
    CHECK_EQ_IN("not a library", runProgram(broken + L"Skyvane.exe", L"Skyvane.exe"), 1L);

    // A library in the current folder is not the program's.
    const std::wstring planted = freshFolder(L"planted");
    CHECK(::CopyFileW(buildFile(L"..\\Skyvane.exe").c_str(), (planted + L"Skyvane.exe").c_str(), FALSE));
    ::CreateDirectoryW(L"data", nullptr);
    // This is the engine library that does work in the next check, put in the runner's current
    // folder, which the child inherits. An exit code of 0 here would mean the program had loaded
    // it from there instead of from its own folder.
    CHECK(::CopyFileW(buildFile(L"check_engine.dll").c_str(), L"data\\app.so", FALSE));
    CHECK_EQ_IN("library beside the current folder", runProgram(planted + L"Skyvane.exe", L"Skyvane.exe"), 1L);
    ::DeleteFileW(L"data\\app.so");
    ::RemoveDirectoryW(L"data");
}

// Runs the program twice with the checks' engine. The engine closes the window itself after the
// first frame, so no input is needed; a program that never drew a frame would run into the timeout
// in runProgram.
TEST_CASE(program, runs_the_library_engine_and_exits_with_zero_when_closed)
{
    const std::wstring folder = freshFolder(L"engine");
    CHECK(::CopyFileW(buildFile(L"..\\Skyvane.exe").c_str(), (folder + L"Skyvane.exe").c_str(), FALSE));
    ::CreateDirectoryW((folder + L"data").c_str(), nullptr);
    CHECK(::CopyFileW(buildFile(L"check_engine.dll").c_str(), (folder + L"data\\app.so").c_str(), FALSE));
    // The path reaches the engine through the environment, so it must be set before the program
    // starts. It stays set for both runs.
    const std::wstring out = folder + L"engine.txt";
    ::SetEnvironmentVariableW(L"SKYVANE_CHECK_ENGINE_OUT", out.c_str());

    // Covers a plain argument, a quoted one with a blank and one outside ASCII, after the
    // program's name, which must not be passed on.
    CHECK_EQ(runProgram(folder + L"Skyvane.exe", L"Skyvane.exe a \"b c\" \u00e9t\u00e9"), 0L);
    // The window as created at 96 DPI, and every plugin in its fixed order.
    const std::string window = "visible 1\n"
                               "class SKYVANE_HOST_WINDOW\n"
                               "title Skyvane\n"
                               "rect (10,10) 1280x720\n"
                               "plugin window_frame\n"
                               "plugin cloud_documents\n"
                               "plugin file_selector\n"
                               "plugin cloud_auth\n"
                               "plugin cloud_core\n"
                               "plugin cloud_files\n"
                               "plugin secure_storage\n"
                               "plugin pdf_combiner\n"
                               "plugin permission_handler\n"
                               "plugin screen_retriever\n"
                               "plugin share\n"
                               "plugin sqlite\n"
                               "plugin url_launcher\n"
                               "plugin video_player\n"
                               "plugin web_view\n"
                               "plugin window_manager\n";
    CHECK_EQ(readFile(out), window + "argument [a]\n"
                                     "argument [b c]\n"
                                     "argument [\xc3\xa9t\xc3\xa9]\n");

    ::DeleteFileW(out.c_str());
    // The first report was deleted above, so a match can only come from this run. Equality with
    // the window part alone also shows that no argument line was written, not even for the
    // program's name.
    CHECK_EQ_IN("no arguments", runProgram(folder + L"Skyvane.exe", L"Skyvane.exe"), 0L);
    CHECK_EQ_IN("no arguments", readFile(out), window);
}
