#pragma once
#include "ChartCardState.h"
#include "ChartCatalogue.h"
#include "TemsiConfigScreenState.h"

// The card of one TEMSI region: its time line, the current chart and whether the step's
// selection holds it. Given a region of another name, the card starts again at its first time.
class TemsiRegionCardState : public ChartCardState {
    Q_OBJECT
    QML_ELEMENT
    // The region, as TemsiChartRegion::toVariantMap gives it.
    Q_PROPERTY(QVariant region READ regionValue WRITE setRegionValue NOTIFY regionChanged)
    Q_PROPERTY(QString name READ name NOTIFY regionChanged)
public:
    using ChartCardState::ChartCardState;

    QVariant regionValue() const { return region().toVariantMap(); }
    void setRegionValue(const QVariant& value) { setRegion(seriesFrom(value)); }
    const TemsiChartRegion& region() const { return series(); }
    void setRegion(const TemsiChartRegion& region);
    QString name() const { return region().name; }

    // Ticked when the step's selection holds this region at the current time.
    bool included() const override;
    void toggleInclude() override;

signals:
    void regionChanged();
};
