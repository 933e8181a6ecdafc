#pragma once
#include <QString>

// The standard folders of the application (application support, documents, temporary).
namespace AppDirectories {
QString applicationSupport();
QString documents();
QString temporary();
} // namespace AppDirectories
