#pragma once
#include <QString>

// The standard folders of the application (application support, documents, cache, temporary),
// and the folder of the application library, where its modules and helper programs sit.
namespace AppDirectories {
QString applicationSupport();
QString documents();
QString cache();
QString temporary();
QString library();
} // namespace AppDirectories
