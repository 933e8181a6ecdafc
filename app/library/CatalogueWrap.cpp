/*
 * Arranges visible children in a grid during the polish step, which Qt Quick runs before
 * rendering. Property changes, added or removed children and a new width only request a polish, so
 * several changes in one frame cost one layout.
 */
#include "CatalogueWrap.h"

#include <algorithm>
#include <cmath>

CatalogueWrap::CatalogueWrap(QQuickItem* parent) : QQuickItem(parent)
{
    for (auto changed : {&CatalogueWrap::itemWidthChanged, &CatalogueWrap::itemHeightChanged,
                         &CatalogueWrap::spacingChanged, &CatalogueWrap::rowSpacingChanged,
                         &CatalogueWrap::centredChanged})
        connect(this, changed, this, &QQuickItem::polish);
}

void CatalogueWrap::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void CatalogueWrap::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is left out on purpose: the layout doesn't depend on it, and updatePolish() itself
    // changes the implicit height.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void CatalogueWrap::updatePolish()
{
    QList<QQuickItem*> tiles;
    // A Repeater is itself a child item beside the tiles it creates, so it would otherwise take up
    // an empty cell.
    for (QQuickItem* child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            tiles.append(child);

    const qreal step = m_itemWidth + m_spacing;
    // The last tile needs no gap after it, hence the added spacing: width 1000 with 160 wide tiles
    // and a gap of 24 gives 1024 / 184, so 5 columns.
    const int columns = step > 0 ? std::max(1, int(std::floor((width() + m_spacing) / step))) : 1;
    if (columns != m_columns) {
        m_columns = columns;
        emit columnsChanged();
    }
    const qreal rowGap = m_rowSpacing < 0 ? m_spacing : m_rowSpacing;
    const qsizetype count = tiles.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        // The last row may be short and is centred by its own width: 7 tiles in 5 columns leave 2,
        // which are 344 wide and start at 328 in a width of 1000.
        const qsizetype inRow = std::min<qsizetype>(columns, count - qsizetype(row) * columns);
        const qreal rowWidth = qreal(inRow) * m_itemWidth + qreal(inRow - 1) * m_spacing;
        const qreal left = m_centred ? (width() - rowWidth) / 2 : 0;
        QQuickItem* tile = tiles.at(i);
        tile->setSize({m_itemWidth, m_itemHeight});
        tile->setPosition({left + column * step, row * (m_itemHeight + rowGap)});
    }
    const qsizetype rows = (count + columns - 1) / columns;
    setImplicitHeight(rows > 0 ? qreal(rows) * m_itemHeight + qreal(rows - 1) * rowGap : 0);
}
