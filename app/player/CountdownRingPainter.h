#pragma once
#include <QColor>
#include <QQuickPaintedItem>

// The auto-advance countdown's ring: a faint full track and, from the top clockwise, an arc
// painted with a sweep gradient over the share of the countdown already gone.
class CountdownRingPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
public:
    static constexpr double kStrokeWidth = 6.0;

    explicit CountdownRingPainter(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void trackColorChanged();

private:
    double m_progress = 0.0;
    QColor m_trackColor = QColor::fromRgbF(1, 1, 1, 0.18f);
};
