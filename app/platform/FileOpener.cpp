#include "FileOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

class DesktopFileOpener : public FileOpener {
public:
    bool open(const QString& filePath) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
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
    s_instance = opener;
}
