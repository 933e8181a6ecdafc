#pragma once
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

// A soft drop shadow of a rounded box that fills this item less `spread` on every side.
class CatalogueShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY styleChanged)
    Q_PROPERTY(qreal blurRadius MEMBER m_blur NOTIFY styleChanged)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY styleChanged)
    Q_PROPERTY(qreal spread READ spread NOTIFY styleChanged)
public:
    explicit CatalogueShadow(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // The room the blur needs around the box.
    qreal spread() const { return m_blur; }

signals:
    void styleChanged();

private:
    qreal m_radius = 16;
    qreal m_blur = 12;
    QColor m_color = QColor(0, 0, 0, 26);
    QImage m_cache;
    QSize m_cacheSize;
};
