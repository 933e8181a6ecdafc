#pragma once
#include <QString>

// The standard folders of the application (application support, documents, cache, temporary).
namespace AppDirectories {
QString applicationSupport();
QString documents();
QString cache();
QString temporary();
} // namespace AppDirectories
