#include "ShareSheet.h"

#include "core/AppException.h"
#include "core/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

class DesktopShareSheet : public ShareSheet {
public:
    QString share(const Item& item) override
    {
        const QFileInfo file(item.filePath);
        const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
        // The desktop's file-manager interface selects the file in a window of its folder.
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                                           u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
        call << QStringList{url.toString()} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return u"Le fichier est affiché dans le gestionnaire de fichiers : vous pouvez le partager."_s;
        qCInfo(lcPlatform).noquote() << u"No file manager answered (%1); opening the folder"_s.arg(reply.errorName());
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath())))
            return u"Le dossier du fichier est ouvert : vous pouvez le partager."_s;
        throw AppException(u"Aucun gestionnaire de fichiers n'est disponible."_s);
    }
};

ShareSheet* s_instance = nullptr;

} // namespace

ShareSheet& ShareSheet::instance()
{
    static DesktopShareSheet desktop;
    return s_instance ? *s_instance : desktop;
}

void ShareSheet::setInstance(ShareSheet* sheet)
{
    s_instance = sheet;
}
