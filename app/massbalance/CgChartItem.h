#pragma once
#include "CgChart.h"

#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The envelope chart on screen, drawn by the same painter as the report's picture; the pointer
// over a point shows its tooltip.
class CgChartItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A CgChartData.
    Q_PROPERTY(QVariant chart READ chart WRITE setChart NOTIFY chartChanged)
    // The tooltip's text for the pointer where it is; empty when it is over no point.
    Q_PROPERTY(QString tooltipText READ tooltipText NOTIFY tooltipChanged)
public:
    explicit CgChartItem(QQuickItem* parent = nullptr);

    QVariant chart() const { return QVariant::fromValue(m_chart); }
    void setChart(const QVariant& chart);
    QString tooltipText() const;

    void paint(QPainter* painter) override;

signals:
    void chartChanged();
    void tooltipChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void pointAt(std::optional<QPointF> position);

    CgChartData m_chart;
    std::optional<QPointF> m_pointer;
};
