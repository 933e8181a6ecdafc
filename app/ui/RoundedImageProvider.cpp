/*
 * Turns an asset address into a decoded, scaled image and redraws it through a rounded clip path.
 * An address of another scheme, or one that cannot be decoded, gives a null image and an empty
 * size.
 */
#include "RoundedImageProvider.h"

#include "AssetImageProvider.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

QImage RoundedImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QUrl url(id);
    *size = {};
    // Only the program's own images.
    if (url.scheme() != u"qrc"_s)
        return {};
    QImageReader reader(u":"_s + url.path());
    const QSize full = reader.size();
    // Set before read(), so that the decoder itself delivers the target size and the radius counts
    // scaled pixels.
    if (const QSize target = sizeForRequest(full, requestedSize); target != full)
        reader.setScaledSize(target);
    const QImage source = reader.read();
    if (source.isNull())
        return {};

    // A missing or unreadable radius becomes 0 and a negative one is raised to 0: square corners.
    const qreal radius = qMax(0.0, QUrlQuery(url).queryItemValue(u"radius"_s).toDouble());
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; the corners outside the clip would show them.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), source.size()), radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, source);
    painter.end();
    *size = out.size();
    return out;
}
