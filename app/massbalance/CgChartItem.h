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
    // Which chart this is: a new identity is a new chart, which starts without a tooltip.
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY identityChanged)
    // The tooltip's text for the pointer where it is; empty when it is over no point.
    Q_PROPERTY(QString tooltipText READ tooltipText NOTIFY tooltipChanged)
public:
    explicit CgChartItem(QQuickItem* parent = nullptr);

    QVariant chart() const { return QVariant::fromValue(m_chart); }
    void setChart(const QVariant& chart);
    QString tooltipText() const;
    QString identity() const { return m_identity; }
    void setIdentity(const QString& identity);

    void paint(QPainter* painter) override;

signals:
    void chartChanged();
    void tooltipChanged();
    void identityChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void pointAt(std::optional<QPointF> position);

    CgChartData m_chart;
    QString m_identity;
    std::optional<QPointF> m_pointer;
};
