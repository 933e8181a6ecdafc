/*
 * Shows a controller's video frames in a Qt Quick scene. Each frameChanged of the controller makes
 * takeFrame convert the frame to an image and request a repaint; updatePaintNode then turns the
 * image into a texture. m_image and m_dirty pass between the two threads without a lock, because
 * Qt blocks the UI thread while updatePaintNode runs.
 */
#include "VideoFrameView.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <memory>

VideoFrameView::VideoFrameView(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void VideoFrameView::setController(VideoController* controller)
{
    if (m_controller == controller)
        return;
    // Dropped before the switch, so that the former controller no longer triggers takeFrame.
    disconnect(m_connection);
    m_controller = controller;
    if (controller)
        m_connection = connect(controller, &VideoController::frameChanged, this, &VideoFrameView::takeFrame);
    emit controllerChanged();
    takeFrame();
}

void VideoFrameView::takeFrame()
{
    // Converted here, on the UI thread; the render thread only uploads the image.
    QVideoFrame frame = m_controller ? m_controller->currentFrame() : QVideoFrame();
    const bool had = !m_image.isNull();
    m_image = frame.isValid() ? frame.toImage() : QImage();
    m_dirty = true;
    update();
    // Silent only when there was no image before and there is none now.
    if (had || !m_image.isNull())
        emit frameChanged();
}

namespace {

// An image node with the texture of the latest frame, which it owns.
class FrameNode : public QSGNode {
public:
    explicit FrameNode(QSGImageNode* image) : m_image(image) { appendChildNode(image); }
    ~FrameNode() override
    {
        // The image node goes first; m_texture, which it points to, is released after this body.
        removeChildNode(m_image);
        delete m_image;
    }
    void show(std::unique_ptr<QSGTexture> texture)
    {
        // The node gets the new texture before the assignment below frees the old one.
        m_image->setTexture(texture.get());
        m_texture = std::move(texture);
    }
    QSGImageNode* image() const { return m_image; }

private:
    QSGImageNode* m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

QSGNode* VideoFrameView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<FrameNode*>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new FrameNode(window()->createImageNode());
        // A new node has no texture, even if this image was already uploaded to an earlier node,
        // for instance before the width dropped to 0.
        m_dirty = true;
    }
    if (m_dirty) {
        node->show(std::unique_ptr<QSGTexture>(window()->createTextureFromImage(m_image)));
        m_dirty = false;
    }
    node->image()->setFiltering(QSGTexture::Linear);
    node->image()->setRect(boundingRect());
    return node;
}
