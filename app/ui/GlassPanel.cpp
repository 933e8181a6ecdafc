#include "GlassPanel.h"

#include "ImageBlur.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

GlassPanel::GlassPanel(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &GlassPanel::styleChanged, this, [this] { update(); });
}

void GlassPanel::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window && !m_captured)
        captureBackdrop();
}

void GlassPanel::captureBackdrop()
{
    m_captured = true;
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const QImage under = nav->backdrop();
        if (!under.isNull()) {
            m_backdrop = gaussianBlur(under.scaled(under.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                      m_sigma * under.devicePixelRatio() / 2);
            m_backdropScale = 0.5 * under.devicePixelRatio();
        }
    }
    update();
}

void GlassPanel::paint(QPainter* painter)
{
    const QRectF box = boundingRect();
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_backdrop.isNull()) {
        painter->save();
        painter->setClipPath(shape);
        const QPointF origin = mapToScene(QPointF(0, 0));
        const QRectF source(origin * m_backdropScale, box.size() * m_backdropScale);
        painter->drawImage(box, m_backdrop, source);
        painter->restore();
    }
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter->fillPath(shape, gradient);
    painter->setPen(QPen(m_border, 1));
    painter->drawPath(shape);
}
