#include "BusyArc.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

BusyArc::BusyArc(QQuickItem* parent) : QQuickItem(parent), m_beat(Ticks::make(kStep))
{
    setFlag(ItemHasContents);
    connect(m_beat.get(), &TickSource::tick, this, &QQuickItem::update);
}

void BusyArc::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void BusyArc::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        m_startedAt = Ticks::steadyNow();
    follow();
    update();
    emit runningChanged();
}

void BusyArc::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

// Beats only while it turns where it can be seen.
void BusyArc::follow()
{
    const bool wanted = m_running && isVisible() && window();
    if (wanted && !m_beat->isRunning())
        m_beat->start();
    else if (!wanted)
        m_beat->stop();
}

std::pair<double, double> BusyArc::arcAt(std::chrono::milliseconds elapsed)
{
    const double range = kMaxSweep - kMinSweep;
    const auto cycle = elapsed / (2 * kSpan);
    const auto inCycle = elapsed % (2 * kSpan);
    // Each growth and shrinking moves the arc's start on by the range.
    const double base = std::fmod(double(cycle) * range, 360.0);
    double start = base;
    double sweep;
    if (inCycle < kSpan) {
        const double p = double(inCycle.count()) / kSpan.count();
        sweep = kMinSweep + (1 - (1 - p) * (1 - p)) * range;  // out-quad
    } else {
        const double p = double((inCycle - kSpan).count()) / kSpan.count();
        start = base + p * p * range;  // in-quad; the end stays where the growth left it
        sweep = kMaxSweep - p * p * range;
    }
    // The whole turns clockwise, twice per kTurn.
    const double turned = 720.0 * double((elapsed % kTurn).count()) / kTurn.count();
    return {std::fmod(start + turned, 360.0), sweep};
}

QSGNode* BusyArc::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    auto* image = static_cast<QSGImageNode*>(node);
    QQuickWindow* view = window();
    const double side = std::min(width(), height());
    const qreal ratio = view ? view->effectiveDevicePixelRatio() : 1;
    const int pixels = int(side * ratio);
    if (!view || !m_running || pixels < 1) {
        delete image;
        return nullptr;
    }
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color);
    pen.setWidth(int(std::ceil(side / 12) * ratio));
    painter.setPen(pen);
    const int halfPen = pen.width() / 2;
    const auto [start, sweep] = arcAt(Ticks::steadyNow() - m_startedAt);
    // QPainter counts in sixteenths of a degree, counter-clockwise.
    painter.drawArc(QRectF(halfPen, halfPen, pixels - pen.width(), pixels - pen.width()), -int(start * 16),
                    -int(sweep * 16));
    painter.end();
    if (!image) {
        image = view->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
    }
    image->setTexture(view->createTextureFromImage(canvas));
    image->setRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    return image;
}
