#include "AppDirectories.h"

#include <QStandardPaths>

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

} // namespace AppDirectories
