/*
 * Paints the panel in layers: the blurred picture clipped to the rounded shape, then the
 * translucent gradient, then the border.
 */
#include "GlassPanel.h"

#include <QPainter>
#include <QPainterPath>

GlassPanel::GlassPanel(QQuickItem* parent) : LiveBlur(parent)
{
    setAntialiasing(true);
    setBlurSigma(12);
    connect(this, &GlassPanel::styleChanged, this, [this] { update(); });
}

void GlassPanel::paint(QPainter* painter)
{
    const QRectF box = boundingRect();
    QPainterPath shape;
    // Half the pen's width inside the box, so the border is not cut: 100 units wide gives 0.5 to
    // 99.5.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->save();
    painter->setClipPath(shape);
    paintPicture(painter);
    // Ends the clip, which would otherwise cut away the outer half of the border.
    painter->restore();
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter->fillPath(shape, gradient);
    painter->setPen(QPen(m_border, 1));
    painter->drawPath(shape);
}
