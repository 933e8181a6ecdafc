#pragma once
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include "platform/MediaPlayer.h"

// Draws the current frame of a video controller, stretched over the item; the caller sizes
// the item at the video's aspect ratio. Works with every scene-graph back-end.
class VideoFrameView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VideoController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
public:
    explicit VideoFrameView(QQuickItem* parent = nullptr);

    VideoController* controller() const { return m_controller; }
    void setController(VideoController* controller);
    bool hasFrame() const { return !m_image.isNull(); }

signals:
    void controllerChanged();
    void frameChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void takeFrame();

    QPointer<VideoController> m_controller;
    QMetaObject::Connection m_connection;
    QImage m_image;
    bool m_dirty = false;
};
