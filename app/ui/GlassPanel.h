#pragma once
#include "LiveBlur.h"

#include <QColor>

// A frosted-glass panel: what lies behind it, blurred as it is now, under a white diagonal
// gradient with a light border and rounded corners.
class GlassPanel : public LiveBlur {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY styleChanged)
    Q_PROPERTY(QColor gradientStart MEMBER m_start NOTIFY styleChanged)
    Q_PROPERTY(QColor gradientEnd MEMBER m_end NOTIFY styleChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_border NOTIFY styleChanged)
public:
    explicit GlassPanel(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void styleChanged();

private:
    qreal m_radius = 20;
    QColor m_start = QColor(255, 255, 255, 36);
    QColor m_end = QColor(255, 255, 255, 15);
    QColor m_border = QColor(255, 255, 255, 64);
};
