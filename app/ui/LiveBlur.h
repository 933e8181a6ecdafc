#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSharedPointer>
#include <QTimer>

class QQuickItemGrabResult;

// A picture of an item at one size, on its way from the render thread, for every blur that
// asks for it before it comes.
class SharedGrab : public QObject {
    Q_OBJECT
public:
    // The grab of the item at that size on its way, or a new one; none when the item cannot be
    // grabbed now.
    static QSharedPointer<SharedGrab> of(QQuickItem* item, QSize size);
    // The picture, one device pixel per pixel; null until ready.
    const QImage& image() const { return m_image; }

signals:
    void ready();

private:
    SharedGrab() = default;
    QPointer<QQuickItem> m_item;
    QSharedPointer<QQuickItemGrabResult> m_result;
    QImage m_image;
};

// Shows what another item draws, Gaussian-blurred, and keeps it up to date: the picture is
// taken again after the window draws something new, and whenever this item or its source
// moves or changes size. Paints with every scene-graph backend.
//
// Without a `source`, it shows the layer behind it: under a dialog, the page beneath the
// dialog; on a page, the backdrop of the page frame around it (an ancestor's `backdrop` item).
// With a `tint`, the picture becomes a silhouette of that colour (a shadow), drawn `offset`
// away from the source.
//
// It paints with a QPainter into a picture of its own, handed to the scene graph as a texture and
// let go: the scene graph holds the one copy (a painted item's node keeps two in software).
class LiveBlur : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal blurSigma READ blurSigma WRITE setBlurSigma NOTIFY blurChanged)
    Q_PROPERTY(QColor tint MEMBER m_tint NOTIFY blurChanged)
    Q_PROPERTY(QPointF offset MEMBER m_offset NOTIFY blurChanged)
public:
    explicit LiveBlur(QQuickItem* parent = nullptr);
    ~LiveBlur() override;

    QQuickItem* source() const { return m_source; }
    void setSource(QQuickItem* source);
    qreal blurSigma() const { return m_sigma; }
    void setBlurSigma(qreal sigma);

    // The item whose picture is shown: the source, or the layer found behind this item.
    QQuickItem* shown() const;
    // The latest picture taken of it, before the blur.
    const QImage& picture() const { return m_raw; }
    // Paints the item, in its own coordinates, when it is drawn anew.
    virtual void paint(QPainter* painter);

signals:
    void sourceChanged();
    void blurChanged();
    // A new picture of the source has been blurred and is about to be painted.
    void pictureChanged();

protected:
    // Draws the blurred picture where it lies under this item.
    void paintPicture(QPainter* painter);
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    void refreshSoon();
    void refresh();
    void rebuild();
    QRectF region() const;
    void follow(QQuickItem* item);

    QPointer<QQuickItem> m_source;
    QPointer<QQuickItem> m_followed;
    QMetaObject::Connection m_windowFrames;
    QList<QMetaObject::Connection> m_followedSignals;
    QSharedPointer<SharedGrab> m_grab;
    qreal m_sigma = 5;
    QColor m_tint;
    QPointF m_offset;
    QImage m_raw;         // the last picture of the shown item, m_rawScale pixels per unit
    qreal m_rawScale = 1;
    QImage m_blurred;     // m_region of m_raw, blurred
    QRectF m_region;      // what m_blurred covers, in the shown item's coordinates
    QRectF m_wanted;      // the region asked for when it was made
    QTimer m_timer;
    int m_interval = 0;
};
