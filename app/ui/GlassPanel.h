#pragma once
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

// A frosted-glass panel: what lay under it when it appeared, blurred, under a white diagonal
// gradient with a light border and rounded corners. Paints with every scene-graph backend.
class GlassPanel : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY styleChanged)
    Q_PROPERTY(qreal blurSigma MEMBER m_sigma NOTIFY styleChanged)
    Q_PROPERTY(QColor gradientStart MEMBER m_start NOTIFY styleChanged)
    Q_PROPERTY(QColor gradientEnd MEMBER m_end NOTIFY styleChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_border NOTIFY styleChanged)
public:
    explicit GlassPanel(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void styleChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void captureBackdrop();

    qreal m_radius = 20;
    qreal m_sigma = 12;
    QColor m_start = QColor(255, 255, 255, 36);
    QColor m_end = QColor(255, 255, 255, 15);
    QColor m_border = QColor(255, 255, 255, 64);
    QImage m_backdrop;  // the window under the panel, blurred, at half resolution
    qreal m_backdropScale = 1;
    bool m_captured = false;
};
