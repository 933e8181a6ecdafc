/*
 * Works out where the application library lies from the program's own folder, preferring the data
 * folder beside it, and collects the process arguments for the library's entry point.
 */
#include "EngineProject.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

EngineProject EngineProject::fromFolder(const QString& programDir, const QString& folderName)
{
    EngineProject project;
    project.dataDir = programDir + u'/' + folderName;
#ifdef _WIN32
    project.libraryPath = project.dataDir + u"/app.dll"_s;
#else
    project.libraryPath = project.dataDir + u"/app.so"_s;
#endif
    return project;
}

EngineProject EngineProject::forProgram(const QString& programDir)
{
    EngineProject project = fromFolder(programDir, u"data"_s);
#ifdef SKYVANE_INSTALLED_LIBRARY_DIR
    if (!QFileInfo::exists(project.libraryPath)) {
        const QString installed = QDir::cleanPath(programDir + u'/' + QStringLiteral(SKYVANE_INSTALLED_LIBRARY_DIR));
        // fromFolder wants the parent and the folder name apart, so "/usr/lib/demo" is split into
        // "/usr/lib" and "demo". If the library is in neither place, the project keeps the data
        // folder's path.
        if (QFileInfo::exists(installed + u"/app.so"_s))
            project = fromFolder(QFileInfo(installed).path(), QFileInfo(installed).fileName());
    }
#endif
    return project;
}

#ifndef _WIN32
std::vector<std::string> GetCommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}
#endif
