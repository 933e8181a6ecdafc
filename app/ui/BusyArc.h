#pragma once
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRasterWindow>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/TickSource.h"

class BusyArc;

// The small window a busy ring turns on: what the page showed under the ring, then the arc.
// It takes no input, so clicks reach the page beneath as they did.
class RingSurface : public QRasterWindow {
public:
    RingSurface(const BusyArc* arc, QWindow* parent);
    QImage under;   // the window's pixels under the surface, without the arc
    QPointF offset; // of the ring's box in the surface

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BusyArc* m_arc;
};

// The turning arc of a busy ring, drawn as the toolkit's Material ring draws it (an arc that
// grows and shrinks while the whole turns) but at a beat of kStep: the window draws one frame per
// beat instead of one per screen refresh, which on a machine without a graphics driver is what a
// ring costs. Its place in the turn follows the monotonic clock.
//
// With `ownSurface`, a ring that has stayed put for kSettleBeats over a window that draws nothing
// else moves onto a small window of its own over its place: the window's pixels under it are
// taken once, and each beat repaints that small window only. The first frame the window shows
// for anything else, or a move of the ring, brings the arc back into the window's scene.
class BusyArc : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool ownSurface READ ownSurface WRITE setOwnSurface NOTIFY ownSurfaceChanged)
public:
    static constexpr std::chrono::milliseconds kStep{50};
    static constexpr std::chrono::milliseconds kSpan{700};       // one growth, or one shrinking
    static constexpr std::chrono::milliseconds kTurn{4200};      // two full turns of the whole
    static constexpr double kMinSweep = 10;                      // degrees
    static constexpr double kMaxSweep = 300;
    static constexpr int kSettleBeats = 6;

    explicit BusyArc(QQuickItem* parent = nullptr);
    ~BusyArc() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool running() const { return m_running; }
    void setRunning(bool running);
    bool ownSurface() const { return m_ownSurface; }
    void setOwnSurface(bool own);
    // The small window the arc turns on, while it does.
    QWindow* surface() const;

    // Start and sweep of the arc, in degrees clockwise from three o'clock, `elapsed`
    // into the turning.
    static std::pair<double, double> arcAt(std::chrono::milliseconds elapsed);

signals:
    void colorChanged();
    void runningChanged();
    void ownSurfaceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    struct Placement {
        QRectF rect; // in the window
        QSize window;
        bool operator==(const Placement&) const = default;
    };

    void follow();
    void beat();
    std::optional<Placement> placement() const;
    void takeSurface();
    void leaveSurface();
    void watch(QQuickWindow* window);

    std::unique_ptr<TickSource> m_beat;
    QColor m_color = Qt::white;
    bool m_running = false;
    bool m_ownSurface = false;
    std::chrono::milliseconds m_startedAt{0};
    // The arc as the scene draws it: `side` logical pixels wide at `ratio`.
    QImage arcImage(double side, qreal ratio) const;
    friend class RingSurface;

    QPointer<RingSurface> m_surface; // a child of the window, which may go first
    bool m_onSurface = false;
    bool m_grabbing = false;
    int m_stillBeats = 0;
    int m_surfaceBeats = 0;
    std::optional<Placement> m_lastPlacement;
    QMetaObject::Connection m_frames;
};
