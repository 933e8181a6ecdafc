#pragma once
#include <QString>
#include <string>
#include <vector>

// What the program loads into its window: the application library inside the data folder,
// and the arguments its entry point receives.
struct EngineProject {
    QString dataDir;
    QString libraryPath;
    std::vector<std::string> entryArguments;

    static EngineProject fromFolder(const QString& programDir, const QString& folderName);
    // The project of the program in `programDir`: the data folder next to it, as in the build
    // tree; failing that, on Linux, the library folder of the prefix it is installed in.
    static EngineProject forProgram(const QString& programDir);
};

// The process arguments after the program name, as UTF-8.
std::vector<std::string> GetCommandLineArguments(int argc, char** argv);
