/*
 * Holds the chart data, an identity and an optional pointer position, and leaves drawing and
 * tooltip lookup to CgChart. Hover and press events all go through pointAt, which repaints only
 * when the tooltip's text changes, while new chart data or a new identity repaints at once.
 */
#include "CgChartItem.h"

#include <QPainter>

CgChartItem::CgChartItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void CgChartItem::setChart(const QVariant& chart)
{
    // A QVariant of another type gives an empty chart and is not converted.
    const CgChartData data = chart.metaType() == QMetaType::fromType<CgChartData>() ? chart.value<CgChartData>()
                                                                                     : CgChartData();
    if (data == m_chart)
        return;
    m_chart = data;
    emit chartChanged();
    // The pointer stays, so the same position may now show other figures.
    emit tooltipChanged();
    update();
}

void CgChartItem::setIdentity(const QString& identity)
{
    if (identity == m_identity)
        return;
    m_identity = identity;
    emit identityChanged();
    pointAt(std::nullopt);
    update();
}

QString CgChartItem::tooltipText() const
{
    if (!m_pointer)
        return {};
    QStringList entries;
    for (const CgChart::TooltipEntry& entry : CgChart::tooltipAt(m_chart, size(), *m_pointer))
        entries.append(entry.text());
    return entries.join(u'\n');
}

void CgChartItem::paint(QPainter* painter)
{
    CgChart::paint(*painter, m_chart, size(), m_pointer);
}

void CgChartItem::hoverEnterEvent(QHoverEvent* event)
{
    pointAt(event->position());
}

void CgChartItem::hoverMoveEvent(QHoverEvent* event)
{
    pointAt(event->position());
}

void CgChartItem::hoverLeaveEvent(QHoverEvent*)
{
    pointAt(std::nullopt);
}

void CgChartItem::mousePressEvent(QMouseEvent* event)
{
    // A touch or click shows the tooltip as the pointer does.
    pointAt(event->position());
}

void CgChartItem::pointAt(std::optional<QPointF> position)
{
    // tooltipText reads m_pointer, so the old text must be taken before the assignment.
    const QString before = tooltipText();
    m_pointer = position;
    if (tooltipText() != before) {
        emit tooltipChanged();
        update();
    }
}
