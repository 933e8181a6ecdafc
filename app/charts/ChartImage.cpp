/*
 * Loads a chart over the network, decodes it on a worker thread and paints it as a scene graph
 * node. Setting the source runs start, which either shows an image that another item already holds
 * or spawns fetch; success on either way ends in show, which sets the implicit size and asks for a
 * repaint. The generation counter ties a fetch to the source it was begun for, so late results are
 * dropped. m_textureDirty carries news of a changed image to updatePaintNode, where the texture is
 * made.
 */
#include "ChartImage.h"

#include "core/Logging.h"
#include "core/Zone.h"
#include "platform/Http.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFuture>
#include <QHash>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// 20 MiB, that is 20,971,520 bytes, handed to Http as the limit for one response.
constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;

// The images that items show right now, by address; nothing outlives its last viewer.
QHash<QString, std::weak_ptr<const QImage>>& shownImages()
{
    static QHash<QString, std::weak_ptr<const QImage>> images;
    return images;
}

std::shared_ptr<const QImage> shownImage(const QString& address)
{
    auto& images = shownImages();
    const auto it = images.find(address);
    if (it == images.end())
        return nullptr;
    if (auto image = it->lock())
        return image;
    // The last viewer is gone and the weak pointer is dead; such an entry stays in the table until
    // its address is looked up again.
    images.erase(it);
    return nullptr;
}

QFuture<QImage> decodeLater(QByteArray bytes)
{
    return QtConcurrent::run([bytes] { return QImage::fromData(bytes); });
}

} // namespace

ChartImage::ChartImage(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

ChartImage::~ChartImage() = default;

void ChartImage::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    start();
}

void ChartImage::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    emit fillModeChanged();
    update();
}

void ChartImage::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void ChartImage::setProgress(qint64 received, qint64 total)
{
    const bool known = total > 0;
    const qreal fraction = known ? qBound<qreal>(0, qreal(received) / qreal(total), 1) : 0;
    // qFuzzyCompare does not work against 0, so both sides are shifted by 1; a repeated value
    // sends no signal.
    if (known == m_progressKnown && qFuzzyCompare(1 + fraction, 1 + m_progress))
        return;
    m_progressKnown = known;
    m_progress = fraction;
    emit progressChanged();
}

void ChartImage::start()
{
    // Makes any fetch already under way stale before the new source is handled, even when that
    // source is empty.
    ++m_generation;
    m_image.reset();
    m_textureDirty = true;
    update();
    m_progress = 0;
    m_progressKnown = false;
    emit progressChanged();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    if (auto image = shownImage(m_source)) {
        show(std::move(image));
        return;
    }
    setStatus(Loading);
    Zone::spawn(fetch(QPointer(this), m_source, m_generation));
}

void ChartImage::show(std::shared_ptr<const QImage> image)
{
    m_image = std::move(image);
    m_textureDirty = true;
    setImplicitSize(m_image->width(), m_image->height());
    update();
    setStatus(Ready);
}

// Static, with its arguments by value, because the item may be destroyed while the coroutine is
// suspended; the QPointer then reads null.
QCoro::Task<> ChartImage::fetch(QPointer<ChartImage> self, QString address, int generation)
{
    Http::Options options;
    options.maxBytes = kMaxBytes;
    options.progress = [self, generation](qint64 received, qint64 total) {
        if (self && self->m_generation == generation)
            self->setProgress(received, total);
    };
    Http::Response response;
    QString failure;
    try {
        response = co_await Http::get(QNetworkRequest(QUrl(address)), options);
    } catch (const Http::Error& e) {
        failure = e.message();
    }
    if (failure.isEmpty() && !response.ok())
        failure = u"HTTP %1 for %2"_s.arg(response.status).arg(Http::redacted(QUrl(address)));
    // Decoding a large chart is left to a worker thread.
    QFuture<QImage> decoding = failure.isEmpty() ? decodeLater(response.body) : QtFuture::makeReadyFuture(QImage());
    // After a failed request this is a ready future with a null image, so one co_await serves both
    // cases and the first failure text is kept.
    const QImage decoded = co_await decoding;
    if (failure.isEmpty() && decoded.isNull())
        failure = u"undecodable image from "_s + Http::redacted(QUrl(address));
    // Checked after the last co_await, as the item may have gone or taken another source during
    // either wait; the errors of a stale load are dropped too.
    if (!self || self->m_generation != generation)
        co_return;
    if (!failure.isEmpty()) {
        qCDebug(lcCharts).noquote() << failure;
        self->setStatus(Error);
        co_return;
    }
    // Another item may have loaded the same address meanwhile: show one copy.
    std::shared_ptr<const QImage> image = shownImage(address);
    if (!image) {
        image = std::make_shared<const QImage>(decoded);
        shownImages().insert(address, image);
    }
    self->show(std::move(image));
}

QRectF ChartImage::paintedRect() const
{
    if (!m_image || m_image->isNull() || width() <= 0 || height() <= 0)
        return {};
    if (m_fillMode == Stretch || m_fillMode == Cover)
        return boundingRect();
    // The smaller ratio lets the whole image fit: 800x400 in a 400x300 item gives min(0.5, 0.75) =
    // 0.5, so 400x200 drawn at (0, 50).
    const qreal scale = std::min(width() / m_image->width(), height() / m_image->height());
    const QSizeF size(m_image->width() * scale, m_image->height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ChartImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

// The scene graph calls this while the GUI thread is blocked, so the item's members can be read
// here. Returning null after deleting the node leaves nothing drawn.
QSGNode* ChartImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    const QRectF target = paintedRect();
    if (!m_image || target.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setFiltering(QSGTexture::Linear);
        node->setMipmapFiltering(QSGTexture::Linear);
        // A new node has no texture even when the image is unchanged, for instance after the item
        // had shrunk to nothing and its node was deleted.
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        node->setTexture(window()->createTextureFromImage(*m_image, QQuickWindow::TextureHasMipmaps));
        // The node deletes its texture when another replaces it or when it is destroyed, so no
        // pointer is kept here.
        node->setOwnsTexture(true);
        m_textureDirty = false;
    }
    QRectF source(QPointF(0, 0), QSizeF(m_image->size()));
    if (m_fillMode == Cover) {
        // The part of the image that covers the item, around the centre.
        const qreal scale = std::max(width() / m_image->width(), height() / m_image->height());
        // The item's size in image pixels: 800x400 in a 400x300 item gives scale max(0.5, 0.75) =
        // 0.75, so about 533x400 is shown, starting at x = 133.
        const QSizeF shown(width() / scale, height() / scale);
        source = QRectF(QPointF((m_image->width() - shown.width()) / 2, (m_image->height() - shown.height()) / 2), shown);
    }
    node->setRect(target);
    node->setSourceRect(source);
    return node;
}
