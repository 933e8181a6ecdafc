/*
 * Serves an image request by turning the id's path into a resource path, decoding that file as the
 * format its suffix names, and scaling during decoding to the size sizeForRequest works out. A
 * failed lookup, open or decode gives back a null image and an invalid size.
 */
#include "AssetImageProvider.h"

#include "platform/AppAssets.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

QImage AssetImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    *size = {};
    const std::optional<QString> resource = AppAssets::resourcePath(QUrl(id).path());
    if (!resource)
        return {};
    QFile file(*resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, QFileInfo(*resource).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize full = reader.size();
    const QSize target = sizeForRequest(full, requestedSize);
    if (target != full)
        reader.setScaledSize(target);
    const QImage image = reader.read();
    // As Qt's own loader does, the size given back is the picture's own.
    if (!image.isNull())
        *size = full.isValid() ? full : image.size();
    return image;
}

QSize sizeForRequest(QSize full, QSize requested)
{
    // An empty picture leaves here too, so the divisions below never meet a zero side.
    if (!full.isValid() || full.isEmpty() || (requested.width() <= 0 && requested.height() <= 0))
        return full;
    // A 400x200 picture asked for at height 50 becomes 400 * 50 / 200 = 100 wide; the floor of 1
    // keeps a very thin picture from vanishing.
    if (requested.width() <= 0)
        return {qMax(1, full.width() * requested.height() / full.height()), requested.height()};
    if (requested.height() <= 0)
        return {requested.width(), qMax(1, full.height() * requested.width() / full.width())};
    return full.scaled(requested, Qt::KeepAspectRatio);
}
