/*
 * Paints an asset image so that it covers the item, centred and clipped to rounded corners. Images
 * are decoded and cropped at device resolution, then kept in a cache shared by all thumbnails, so
 * repainting does not decode again.
 */
#include "BackgroundThumbnail.h"

#include <QCache>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

BackgroundThumbnail::BackgroundThumbnail(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BackgroundThumbnail::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void BackgroundThumbnail::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void BackgroundThumbnail::paint(QPainter* painter)
{
    const QSizeF box = size();
    if (box.isEmpty() || m_source.isEmpty())
        return;
    // Without a window there is no pixel ratio to ask for, so one is used.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (box * dpr).toSize();
    static QCache<QString, QImage> cache(32);
    // The pixel size is part of the key, so a resized item or another screen scale gets its own
    // image.
    const QString key = m_source + u'@' + QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
    QImage* image = cache.object(key);
    if (!image) {
        QImageReader reader(u":/"_s + m_source);
        const QSize original = reader.size();
        if (original.isValid()) {
            // Decode only as large as needed to cover the box.
            reader.setScaledSize(original.scaled(pixels, Qt::KeepAspectRatioByExpanding));
        }
        QImage decoded = reader.read();
        if (decoded.isNull())
            return;
        decoded = decoded.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // For a 120x80 box at ratio 2, pixels is 240x160; a square image is scaled to 240x240 and
        // cut from y = (240 - 160) / 2 = 40.
        image = new QImage(decoded.copy((decoded.width() - pixels.width()) / 2,
                                        (decoded.height() - pixels.height()) / 2, pixels.width(), pixels.height()));
        // The cache owns the image from here; each entry costs 1, so at most 32 are kept.
        cache.insert(key, image);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), box), m_radius, m_radius);
    painter->setClipPath(path);
    painter->drawImage(QRectF(QPointF(0, 0), box), *image);
}
