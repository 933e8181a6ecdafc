#pragma once
#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

#include "platform/TickSource.h"

// The turning arc of a busy ring, drawn as the toolkit's Material ring draws it (an arc that
// grows and shrinks while the whole turns) but at a beat of kStep: the window draws one frame per
// beat instead of one per screen refresh, which on a machine without a graphics driver is what a
// ring costs. Its place in the turn follows the monotonic clock.
class BusyArc : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    static constexpr std::chrono::milliseconds kStep{50};
    static constexpr std::chrono::milliseconds kSpan{700};       // one growth, or one shrinking
    static constexpr std::chrono::milliseconds kTurn{4200};      // two full turns of the whole
    static constexpr double kMinSweep = 10;                      // degrees
    static constexpr double kMaxSweep = 300;

    explicit BusyArc(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool running() const { return m_running; }
    void setRunning(bool running);

    // Start and sweep of the arc, in degrees clockwise from three o'clock, `elapsed`
    // into the turning.
    static std::pair<double, double> arcAt(std::chrono::milliseconds elapsed);

signals:
    void colorChanged();
    void runningChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();

    std::unique_ptr<TickSource> m_beat;
    QColor m_color = Qt::white;
    bool m_running = false;
    std::chrono::milliseconds m_startedAt{0};
};
