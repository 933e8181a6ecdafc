/*
 * Looks folder paths up on each call, through QStandardPaths or the dynamic loader, and creates
 * none of them.
 */
#include "AppDirectories.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace AppDirectories {

QString applicationSupport()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString cache()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString temporary()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString library()
{
#ifndef _WIN32
    Dl_info info{};
    // The loader names the file holding this very function, which may be a shared library outside
    // the executable's folder.
    if (dladdr(reinterpret_cast<void*>(&library), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
    // Reached on Windows, or when dladdr finds no file name.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

} // namespace AppDirectories
