#pragma once
#include <QQuickItem>

// Lays its children out as tiles of one size, left to right in as many rows as the width
// needs, each row centred (or starting at the left edge); its implicit height fits them all.
class CatalogueWrap : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal itemWidth MEMBER m_itemWidth NOTIFY itemWidthChanged)
    Q_PROPERTY(qreal itemHeight MEMBER m_itemHeight NOTIFY itemHeightChanged)
    Q_PROPERTY(qreal spacing MEMBER m_spacing NOTIFY spacingChanged)
    // Between rows; negative (the default) takes `spacing`.
    Q_PROPERTY(qreal rowSpacing MEMBER m_rowSpacing NOTIFY rowSpacingChanged)
    Q_PROPERTY(bool centred MEMBER m_centred NOTIFY centredChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
public:
    explicit CatalogueWrap(QQuickItem* parent = nullptr);

    // Tiles per row at the current width (at least one).
    int columns() const { return m_columns; }

signals:
    void itemWidthChanged();
    void itemHeightChanged();
    void spacingChanged();
    void rowSpacingChanged();
    void centredChanged();
    void columnsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    qreal m_itemWidth = 160;
    qreal m_itemHeight = 220;
    qreal m_spacing = 24;
    qreal m_rowSpacing = -1;
    bool m_centred = true;
    int m_columns = 1;
};
