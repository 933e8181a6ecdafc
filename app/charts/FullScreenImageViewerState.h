#pragma once
#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The zoom bounds of the full-screen image viewer: from the scale at which the whole image
// fits the view to twice the scale at which it covers the view.
class FullScreenImageViewerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY changed)
    Q_PROPERTY(QSizeF imageSize READ imageSize WRITE setImageSize NOTIFY changed)
    Q_PROPERTY(qreal minScale READ minScale NOTIFY changed)
    Q_PROPERTY(qreal maxScale READ maxScale NOTIFY changed)
public:
    using QObject::QObject;

    QSizeF viewSize() const { return m_view; }
    void setViewSize(const QSizeF& size);
    QSizeF imageSize() const { return m_image; }
    void setImageSize(const QSizeF& size);

    // 1 while either size is unknown.
    qreal minScale() const;
    qreal maxScale() const;
    // The scale brought inside the bounds.
    Q_INVOKABLE qreal clamped(qreal scale) const;

signals:
    void changed();

private:
    bool known() const;

    QSizeF m_view;
    QSizeF m_image;
};
