/*
 * Draws the ring in two strokes, the track first and the arc over it, from two properties whose
 * setters announce the change and ask for a repaint only when the value really differs.
 */
#include "CountdownRingPainter.h"

#include <QConicalGradient>
#include <QPainter>
#include <algorithm>

CountdownRingPainter::CountdownRingPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CountdownRingPainter::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void CountdownRingPainter::setTrackColor(const QColor& color)
{
    if (color == m_trackColor)
        return;
    m_trackColor = color;
    emit trackColorChanged();
    update();
}

void CountdownRingPainter::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    const QPointF centre(w / 2, h / 2);
    // Half the pen's width falls outside the path, so the radius leaves room for it: a 40 by 40
    // item gives (40 - 6) / 2 = 17, and the stroke ends at 20, on the edge.
    const double radius = (std::min(w, h) - kStrokeWidth) / 2;
    if (radius <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen track(m_trackColor, kStrokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(track);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(centre, radius, radius);

    // The property keeps the value it was given; only the drawing limits it to one turn. A
    // progress of 0.25 spans 0.25 * 360 * 16 = 1440 units, negated below to run clockwise.
    const double sweep = std::clamp(m_progress, 0.0, 1.0);
    if (sweep <= 0)
        return;
    // The gradient's first and last colours are equal, so its direction does not show.
    QConicalGradient gradient(centre, 0);
    gradient.setColorAt(0.0, QColor(0xFF, 0x17, 0x44));
    gradient.setColorAt(0.5, QColor(0xFF, 0xAB, 0x40));
    gradient.setColorAt(1.0, QColor(0xFF, 0x17, 0x44));
    QPen arc(QBrush(gradient), kStrokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arc);
    const QRectF square(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree.
    painter->drawArc(square, 90 * 16, -int(std::lround(sweep * 360.0 * 16.0)));
}
