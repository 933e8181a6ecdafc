/*
 * Paints a blurred rounded box and keeps the blurred image, so repaints reuse it until the pixel
 * size or a style property changes. The changed style drops the image and asks for a repaint; a
 * changed size is noticed in paint() itself.
 */
#include "CatalogueShadow.h"

#include "ui/ImageBlur.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

CatalogueShadow::CatalogueShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &CatalogueShadow::styleChanged, this, [this] {
        m_cache = {};
        update();
    });
}

void CatalogueShadow::paint(QPainter* painter)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (boundingRect().size() * dpr).toSize();
    if (pixels.isEmpty())
        return;
    if (m_cache.isNull() || m_cacheSize != pixels) {
        // Blurred at half size: the shadow has no detail to lose.
        const qreal scale = dpr / 2;
        // With a device pixel ratio of 2 the scale is 1, so a 100 by 100 item takes 200 by 200
        // pixels but is blurred at 100 by 100.
        QImage box((boundingRect().size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        box.fill(Qt::transparent);
        QPainter p(&box);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        QPainterPath shape;
        // Inset by the blur radius on each side, which leaves the blur room to fade inside the
        // item.
        shape.addRoundedRect(boundingRect().adjusted(m_blur, m_blur, -m_blur, -m_blur), m_radius, m_radius);
        p.fillPath(shape, m_color);
        p.end();
        // A blur radius r spreads like a Gaussian of sigma r / sqrt(3) + 0.5.
        m_cache = gaussianBlur(box, (m_blur * 0.57735 + 0.5) * scale);
        m_cacheSize = pixels;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_cache);
}
