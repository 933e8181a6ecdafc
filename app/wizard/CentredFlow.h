#pragma once
#include <QQuickItem>

// Lays its children out at their implicit sizes, left to right in as many rows as the width
// needs, each row centred; its implicit height fits them all.
class CentredFlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing MEMBER m_spacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal rowSpacing MEMBER m_rowSpacing NOTIFY spacingChanged)
public:
    explicit CentredFlow(QQuickItem* parent = nullptr);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);

    qreal m_spacing = 8;
    qreal m_rowSpacing = 8;
};
