#include "LiveBlur.h"

#include "ImageBlur.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

#include <QHash>
#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGImageNode>
#include <algorithm>

namespace {
// After a frame, the picture is taken again this soon; each unchanged picture doubles the wait
// up to the longest one, so a still scene costs next to nothing.
constexpr int kShortestWaitMs = 40;
constexpr int kLongestWaitMs = 1000;

bool inside(const QQuickItem* item, const QQuickItem* ancestor)
{
    return item == ancestor || ancestor->isAncestorOf(item);
}

using GrabKey = std::pair<const QQuickItem*, qint64>;

GrabKey keyOf(const QQuickItem* item, QSize size)
{
    return {item, (qint64(size.width()) << 32) | quint32(size.height())};
}

// The grabs on their way, one per item and size. A blur that asks for a picture that another
// blur has already asked for waits for the same one: the glass tiles of a page all blur the
// page's backdrop, and one grab (and one copy of the picture) serves them all. A grab stays here
// until the render thread is done with it, whoever still waits for it.
QHash<GrabKey, QSharedPointer<SharedGrab>>& grabsOnTheirWay()
{
    static QHash<GrabKey, QSharedPointer<SharedGrab>> grabs;
    return grabs;
}
// Grabs whose item has gone before they came, kept for the render thread all the same.
QList<QSharedPointer<SharedGrab>>& orphanedGrabs()
{
    static QList<QSharedPointer<SharedGrab>> grabs;
    return grabs;
}
} // namespace

QSharedPointer<SharedGrab> SharedGrab::of(QQuickItem* item, QSize size)
{
    const GrabKey key = keyOf(item, size);
    auto& grabs = grabsOnTheirWay();
    if (const auto known = grabs.constFind(key); known != grabs.cend()) {
        if ((*known)->m_item == item)
            return *known;
        orphanedGrabs().append(*known);
        grabs.remove(key);
    }
    // Deleted from the event loop: the last one to let it go may be a slot of its own signal.
    auto grab = QSharedPointer<SharedGrab>(new SharedGrab, &QObject::deleteLater);
    grab->m_item = item;
    grab->m_result = item->grabToImage(size);
    if (!grab->m_result)
        return {};
    SharedGrab* raw = grab.data();
    connect(grab->m_result.data(), &QQuickItemGrabResult::ready, raw, [raw, key] {
        raw->m_image = raw->m_result->image();
        raw->m_image.setDevicePixelRatio(1);
        // Whoever asks from now on gets a new grab; this one lives on until every blur that
        // waited for it has had the picture.
        QSharedPointer<SharedGrab> keep;
        auto& grabs = grabsOnTheirWay();
        if (const auto it = grabs.find(key); it != grabs.end() && it->data() == raw) {
            keep = *it;
            grabs.erase(it);
        }
        auto& orphans = orphanedGrabs();
        for (qsizetype i = 0; i < orphans.size(); ++i) {
            if (orphans[i].data() == raw) {
                keep = orphans.takeAt(i);
                break;
            }
        }
        emit raw->ready();
    });
    grabs.insert(key, grab);
    return grab;
}

LiveBlur::LiveBlur(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LiveBlur::refresh);
    connect(this, &LiveBlur::blurChanged, this, [this] {
        if (!m_raw.isNull())
            rebuild();
        update();
    });
}

// A grab on its way is kept by the list of grabs until the render thread is done with it.
LiveBlur::~LiveBlur() = default;

void LiveBlur::setSource(QQuickItem* source)
{
    if (m_source == source)
        return;
    m_source = source;
    m_raw = {};
    m_blurred = {};
    emit sourceChanged();
    refreshSoon();
    update();
}

void LiveBlur::setBlurSigma(qreal sigma)
{
    if (qFuzzyCompare(m_sigma, sigma))
        return;
    m_sigma = sigma;
    m_raw = {};  // the picture's resolution follows the blur
    emit blurChanged();
    refreshSoon();
}

QQuickItem* LiveBlur::shown() const
{
    if (m_source)
        return inside(this, m_source) ? nullptr : m_source.data();
    // Under a dialog: the nearest page beneath it that hides what is below it.
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this)) {
        const QList<Route*>& routes = nav->routes();
        for (qsizetype i = routes.size() - 1; i >= 0; --i) {
            QQuickItem* page = routes[i]->item();
            if (!page || !inside(this, page))
                continue;
            if (routes[i]->opaque())
                break;
            for (qsizetype j = i - 1; j >= 0; --j)
                if (routes[j]->item() && (routes[j]->opaque() || j == 0))
                    return routes[j]->item();
            return nullptr;
        }
    }
    // On a page: the backdrop of the frame around it.
    for (QQuickItem* ancestor = parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        auto* backdrop = ancestor->property("backdrop").value<QQuickItem*>();
        if (backdrop && !inside(this, backdrop))
            return backdrop;
    }
    return nullptr;
}

void LiveBlur::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        disconnect(m_windowFrames);
        if (data.window)
            m_windowFrames = connect(data.window, &QQuickWindow::afterAnimating, this, [this] {
                if (!m_timer.isActive() && !m_grab)
                    m_timer.start(m_interval);
            });
        refreshSoon();
    } else if (change == ItemVisibleHasChanged || change == ItemParentHasChanged) {
        if (change == ItemVisibleHasChanged)
            update();
        refreshSoon();
    }
}

void LiveBlur::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
    refreshSoon();
}

QSGNode* LiveBlur::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    auto* image = static_cast<QSGImageNode*>(node);
    QQuickWindow* view = window();
    const qreal ratio = view ? view->effectiveDevicePixelRatio() : 1;
    // As a painted item does: whole units, each of `ratio` device pixels, drawn unstretched.
    const QSize units(qRound(width()), qRound(height()));
    const QSize size = (QSizeF(units) * ratio).toSize();
    // Hidden (the hub's other layout), it keeps no pixels.
    if (!view || size.isEmpty() || !isVisible()) {
        delete image;
        return nullptr;
    }
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Smooth when antialiased, as a painted item paints.
    if (antialiasing())
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(qreal(size.width()) / units.width(), qreal(size.height()) / units.height());
    paint(&painter);
    painter.end();
    if (!image) {
        image = view->createImageNode();
        image->setOwnsTexture(true);
    }
    // The node deletes the texture it had.
    image->setTexture(view->createTextureFromImage(canvas));
    image->setSourceRect(QRectF(QPointF(0, 0), size));
    image->setRect(QRectF(QPointF(0, 0), QSizeF(units)));
    image->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return image;
}

void LiveBlur::follow(QQuickItem* item)
{
    if (m_followed == item)
        return;
    for (const QMetaObject::Connection& c : std::as_const(m_followedSignals))
        disconnect(c);
    m_followedSignals.clear();
    m_followed = item;
    m_raw = {};
    if (item)
        for (auto changed : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
            m_followedSignals << connect(item, changed, this, &LiveBlur::refreshSoon);
}

void LiveBlur::refreshSoon()
{
    m_interval = kShortestWaitMs;
    m_timer.start(0);
}

void LiveBlur::refresh()
{
    QQuickItem* item = shown();
    follow(item);
    if (!item) {
        if (!m_blurred.isNull()) {
            m_blurred = {};
            update();
        }
        return;
    }
    QQuickWindow* view = window();
    if (m_grab || !isVisible() || !view || !view->isVisible() || item->window() != view)
        return;
    if (!m_raw.isNull() && region() != m_wanted)
        rebuild();  // this item moved over a picture that is still good
    const qreal ratio = view->effectiveDevicePixelRatio();
    // A wide blur loses nothing when it works on half the pixels.
    const qreal scale = m_sigma * ratio > 3 ? ratio / 2 : ratio;
    const QSize size = (QSizeF(item->width(), item->height()) * scale).toSize();
    if (size.width() < 1 || size.height() < 1)
        return;
    m_grab = SharedGrab::of(item, size);
    if (!m_grab)
        return;
    SharedGrab* pending = m_grab.data();
    connect(pending, &SharedGrab::ready, this, [this, pending, scale] {
        if (m_grab.data() != pending)
            return;
        const QImage image = m_grab->image();
        m_grab.reset();
        if (image.isNull())
            return;
        if (scale == m_rawScale && image == m_raw) {
            m_interval = std::min(2 * std::max(m_interval, kShortestWaitMs), kLongestWaitMs);
            return;
        }
        m_raw = image;
        m_rawScale = scale;
        m_interval = kShortestWaitMs;
        rebuild();
    });
}

QRectF LiveBlur::region() const
{
    QQuickItem* item = shown();
    if (!item)
        return {};
    const qreal spread = 3 * m_sigma;
    const QRectF under = mapRectToItem(item, boundingRect()).translated(-m_offset);
    return under.adjusted(-spread, -spread, spread, spread) & QRectF(0, 0, item->width(), item->height());
}

void LiveBlur::rebuild()
{
    m_wanted = region();
    const QRect pixels =
        QRectF(m_wanted.topLeft() * m_rawScale, m_wanted.size() * m_rawScale).toAlignedRect() & m_raw.rect();
    if (pixels.isEmpty()) {
        m_blurred = {};
        update();
        return;
    }
    QImage part = m_raw.copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_tint.isValid()) {
        QPainter silhouette(&part);
        silhouette.setCompositionMode(QPainter::CompositionMode_SourceIn);
        silhouette.fillRect(part.rect(), m_tint);
    }
    m_blurred = gaussianBlur(part, m_sigma * m_rawScale);
    m_region = QRectF(QPointF(pixels.topLeft()) / m_rawScale, QSizeF(pixels.size()) / m_rawScale);
    emit pictureChanged();
    update();
}

void LiveBlur::paintPicture(QPainter* painter)
{
    QQuickItem* item = shown();
    if (!item || m_blurred.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(item->mapRectToItem(this, m_region).translated(m_offset), m_blurred);
}

void LiveBlur::paint(QPainter* painter)
{
    paintPicture(painter);
}
