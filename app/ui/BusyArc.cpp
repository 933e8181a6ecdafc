/*
 * Draws a turning arc whose shape is computed from elapsed time, so the window's scene and the
 * small overlay window show the same phase when one takes over from the other. A timer's beats
 * drive everything: each one repaints the arc where it currently lives and decides whether to
 * change place. Taking the overlay means grabbing the window without the arc, then painting the
 * arc over that copy; leaving it hides the overlay and redraws the scene. The placement noted at
 * the last beat is what both decisions compare against.
 */
#include "BusyArc.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

RingSurface::RingSurface(const BusyArc* arc, QWindow* parent) : QRasterWindow(parent), m_arc(arc)
{
    setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

void RingSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the pixels instead of blending, so the previous beat's arc is wiped
    // before the new one is drawn.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), under);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = std::min(m_arc->width(), m_arc->height());
    const QImage arc = m_arc->arcImage(side, devicePixelRatio());
    if (!arc.isNull())
        painter.drawImage(QRectF(offset.x() + (m_arc->width() - side) / 2, offset.y() + (m_arc->height() - side) / 2,
                                 side, side),
                          arc);
}

BusyArc::BusyArc(QQuickItem* parent) : QQuickItem(parent), m_beat(Ticks::make(kStep))
{
    setFlag(ItemHasContents);
    connect(m_beat.get(), &TickSource::tick, this, &BusyArc::beat);
}

BusyArc::~BusyArc()
{
    // The pointer is already null if the window took the surface down with it, so nothing is
    // deleted twice.
    delete m_surface;
}

QWindow* BusyArc::surface() const
{
    return m_onSurface ? m_surface.get() : nullptr;
}

void BusyArc::setOwnSurface(bool own)
{
    if (own == m_ownSurface)
        return;
    m_ownSurface = own;
    if (!own)
        leaveSurface();
    m_stillBeats = 0;
    emit ownSurfaceChanged();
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
    // Restarting the clock makes each run begin at the smallest sweep.
    if (running)
        m_startedAt = Ticks::steadyNow();
    follow();
    update();
    emit runningChanged();
}

void BusyArc::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        leaveSurface();
        // The surface is a child of the old window, so it cannot follow the ring; takeSurface
        // makes another when needed.
        delete m_surface;
        watch(data.window);
    }
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

// The window shows a frame drawn for something else: what lies under the surface may have
// changed. Frames that come before the surface's first beat are those of the grab itself.
void BusyArc::watch(QQuickWindow* window)
{
    disconnect(m_frames);
    if (window)
        m_frames = connect(window, &QQuickWindow::frameSwapped, this, [this] {
            if (m_onSurface && !m_grabbing && m_surfaceBeats > 0)
                leaveSurface();
        });
}

void BusyArc::beat()
{
    if (!m_surface) // gone with its window
        m_onSurface = false;
    if (m_onSurface) {
        ++m_surfaceBeats;
        // While the surface is up, m_lastPlacement holds a value, so a ring that is hidden, faded
        // or stopped compares unequal and leaves as a moved one does.
        if (placement() == m_lastPlacement)
            m_surface->update();
        else
            leaveSurface();
        return;
    }
    update();
    if (!m_ownSurface)
        return;
    const auto here = placement();
    // The first beat at a place only records it; six matching ones must follow, 6 * 50 = 300 ms.
    // Two absent placements don't count as staying put.
    if (here && here == m_lastPlacement) {
        if (++m_stillBeats >= kSettleBeats)
            takeSurface();
    } else {
        m_stillBeats = 0;
        m_lastPlacement = here;
    }
}

// Where the ring is while it can be shown on a surface: turning, seen in full, in a window that
// shows it.
std::optional<BusyArc::Placement> BusyArc::placement() const
{
    QQuickWindow* view = window();
    if (!view || !view->isExposed() || !m_running || !isVisible() || std::min(width(), height()) < 1)
        return std::nullopt;
    // Opacity multiplies up the parents, since the separate window would not fade with them.
    double opacity = 1;
    for (const QQuickItem* item = this; item; item = item->parentItem())
        opacity *= item->opacity();
    if (opacity < 0.999)
        return std::nullopt;
    // The window's size is included so that a resize counts as a move even if the ring's rectangle
    // stays the same.
    return Placement{mapRectToScene(boundingRect()), view->size()};
}

void BusyArc::takeSurface()
{
    QQuickWindow* view = window();
    m_stillBeats = 0;
    // The grab's frame leaves the arc out.
    m_grabbing = true;
    // Marks the item dirty so that the grab calls updatePaintNode, which drops the arc's node
    // while m_grabbing is set.
    update();
    const QImage shot = view->grabWindow();
    m_grabbing = false;
    // The placement is kept, so after a failed grab another is tried six still beats later.
    if (shot.isNull()) {
        update();
        return;
    }
    const qreal ratio = view->effectiveDevicePixelRatio();
    const QRect box = m_lastPlacement->rect.toAlignedRect();
    if (!m_surface)
        m_surface = new RingSurface(this, view);
    // The box is in logical pixels and the shot in device pixels, hence the ratio. A ring at x
    // 10.4 gets a box starting at 10, and the offset keeps the remaining 0.4.
    m_surface->under = shot.copy(QRectF(QPointF(box.topLeft()) * ratio, QSizeF(box.size()) * ratio).toRect());
    m_surface->under.setDevicePixelRatio(ratio);
    m_surface->offset = m_lastPlacement->rect.topLeft() - QPointF(box.topLeft());
    m_surface->setGeometry(box);
    m_onSurface = true;
    m_surfaceBeats = 0;
    m_surface->show();
}

void BusyArc::leaveSurface()
{
    // Forgetting the placement, even when no surface is up, makes the ring settle afresh before it
    // can take one.
    m_stillBeats = 0;
    m_lastPlacement.reset();
    if (!m_onSurface)
        return;
    m_onSurface = false;
    if (m_surface)
        m_surface->hide();
    update();
}

// Beats only while it turns where it can be seen.
void BusyArc::follow()
{
    const bool wanted = m_running && isVisible() && window();
    if (wanted && !m_beat->isRunning())
        m_beat->start();
    else if (!wanted) {
        m_beat->stop();
        leaveSurface();
    }
}

std::pair<double, double> BusyArc::arcAt(std::chrono::milliseconds elapsed)
{
    const double range = kMaxSweep - kMinSweep;
    // A cycle is one growth and one shrinking, 1400 ms. At 1750 ms, cycle is 1 and inCycle 350 ms,
    // so base is 290, p is 0.5 and sweep is 10 + 0.75 * 290 = 227.5; the turn adds 300, giving a
    // start of 590 - 360 = 230.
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

QImage BusyArc::arcImage(double side, qreal ratio) const
{
    const int pixels = int(side * ratio);
    if (pixels < 1)
        return {};
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color);
    // With side 48 at ratio 2 the pen is 4 * 2 = 8 pixels; insetting the box by half of that keeps
    // the stroke inside the 96-pixel canvas.
    pen.setWidth(int(std::ceil(side / 12) * ratio));
    painter.setPen(pen);
    const int halfPen = pen.width() / 2;
    const auto [start, sweep] = arcAt(Ticks::steadyNow() - m_startedAt);
    // QPainter counts in sixteenths of a degree, counter-clockwise.
    painter.drawArc(QRectF(halfPen, halfPen, pixels - pen.width(), pixels - pen.width()), -int(start * 16),
                    -int(sweep * 16));
    return canvas;
}

QSGNode* BusyArc::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    auto* image = static_cast<QSGImageNode*>(node);
    QQuickWindow* view = window();
    const double side = std::min(width(), height());
    const qreal ratio = view ? view->effectiveDevicePixelRatio() : 1;
    const QImage canvas = view && m_running && !m_onSurface && !m_grabbing ? arcImage(side, ratio) : QImage();
    // Returning null takes the arc out of the scene; the old node must be deleted here, as the
    // scene graph leaves that to the item.
    if (canvas.isNull()) {
        delete image;
        return nullptr;
    }
    if (!image) {
        image = view->createImageNode();
        // Each update uploads a new texture; owning it lets the node free the previous one when it
        // is replaced.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
    }
    image->setTexture(view->createTextureFromImage(canvas));
    image->setRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    return image;
}
