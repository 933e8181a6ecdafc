#pragma once
#include "ChartCardState.h"
#include "ChartCatalogue.h"
#include "WintemConfigScreenState.h"

// The card of one WINTEM flight level: its time line, the current chart and whether a chosen
// chart has its image. Given a level that is not equal to the one it shows, the card goes back
// to the level's first time.
class WintemChartCardState : public ChartCardState {
    Q_OBJECT
    QML_ELEMENT
    // The level, as WintemFlightLevel::toVariantMap gives it.
    Q_PROPERTY(QVariant level READ levelValue WRITE setLevelValue NOTIFY levelChanged)
    // The Morocco card: its charts have no area.
    Q_PROPERTY(bool national READ national WRITE setNational NOTIFY levelChanged)
public:
    using ChartCardState::ChartCardState;

    QVariant levelValue() const { return level().toVariantMap(); }
    void setLevelValue(const QVariant& value) { setLevel(seriesFrom(value)); }
    const WintemFlightLevel& level() const { return series(); }
    void setLevel(const WintemFlightLevel& level);
    bool national() const { return m_national; }
    void setNational(bool national);

    // Ticked when a chosen chart has the current image's address.
    bool included() const override;
    void toggleInclude() override;

signals:
    void levelChanged();

private:
    bool m_national = false;
};
