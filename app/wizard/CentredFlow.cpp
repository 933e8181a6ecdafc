/*
 * Lays out its visible children in rows, starting a new row when the width is used up, and centres
 * each row across the width and each item within its row's height. Changes to the children, the
 * spacing or the width just call polish(), which gathers them into one updatePolish() before the
 * next frame. The layout ends by setting implicitHeight, so that a parent can size this item by
 * its content.
 */
#include "CentredFlow.h"

#include <algorithm>

CentredFlow::CentredFlow(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &CentredFlow::spacingChanged, this, &QQuickItem::polish);
}

void CentredFlow::watch(QQuickItem* child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void CentredFlow::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // The child may live on under another parent and must no longer cause layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
}

void CentredFlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The height is left out because the layout does not depend on it; it sets the implicit height
    // itself.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void CentredFlow::updatePolish()
{
    QList<QQuickItem*> items;
    // A Repeater is a child item too, but shows nothing itself; counted, it would take up spacing.
    for (QQuickItem* child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            items.append(child);

    // Rows of items, each as wide as fits (at least one item per row).
    QList<QList<QQuickItem*>> rows;
    qreal used = 0;
    for (QQuickItem* item : items) {
        // With width 300, spacing 10 and items of 120, 120 and 100, the first two use 250; the
        // third would need 360 and opens a second row.
        const qreal w = std::min(item->implicitWidth(), width());
        if (rows.isEmpty() || (used > 0 && used + m_spacing + w > width())) {
            rows.append(QList<QQuickItem*>());
            used = 0;
        }
        used += (used > 0 ? m_spacing : 0) + w;
        rows.last().append(item);
    }

    qreal y = 0;
    for (const QList<QQuickItem*>& row : std::as_const(rows)) {
        qreal rowWidth = 0;
        qreal rowHeight = 0;
        for (QQuickItem* item : row) {
            rowWidth += std::min(item->implicitWidth(), width());
            rowHeight = std::max(rowHeight, item->implicitHeight());
        }
        rowWidth += m_spacing * qreal(row.size() - 1);
        // In that example the first row starts at 25 and the second at 100.
        qreal x = std::max<qreal>(0, (width() - rowWidth) / 2);
        for (QQuickItem* item : row) {
            const qreal w = std::min(item->implicitWidth(), width());
            item->setSize({w, item->implicitHeight()});
            item->setPosition({x, y + (rowHeight - item->implicitHeight()) / 2});
            x += w + m_spacing;
        }
        y += rowHeight + m_rowSpacing;
    }
    // y has one row spacing too many after the last row: heights 20 and 30 with a row spacing of 5
    // give 60 - 5 = 55.
    setImplicitHeight(rows.isEmpty() ? 0 : y - m_rowSpacing);
}
