/*
 * Opens local files through the desktop's handler unless setInstance has installed another opener.
 */
#include "FileOpener.h"

#include "DesktopHandler.h"

#include <QFileInfo>
#include <QUrl>

namespace {

class DesktopFileOpener : public FileOpener {
public:
    QCoro::Task<bool> open(QString filePath) override
    {
        co_return co_await handToDesktop(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
    }
};

FileOpener* s_instance = nullptr;

} // namespace

FileOpener& FileOpener::instance()
{
    static DesktopFileOpener desktop;
    return s_instance ? *s_instance : desktop;
}

void FileOpener::setInstance(FileOpener* opener)
{
    // Kept as a bare pointer and never deleted here; null restores the desktop opener.
    s_instance = opener;
}
