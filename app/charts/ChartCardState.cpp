/*
 * Keeps a chart card's time line and current position, and tells QML what moved. A new series goes
 * through setSeries into setTimes; arrows and taps both end in setIndex. One index points into the
 * labels, the addresses and the series' own times alike, so the three are replaced together. A
 * change of position also raises includedChanged, since the answer may depend on the time shown.
 */
#include "ChartCardState.h"

#include "wizard/ChartStep.h"
#include "core/Logging.h"
#include "navigation/Navigation.h"
#include "navigation/Pages.h"

#include <QDebug>

using namespace Qt::StringLiterals;

bool ChartCardState::setSeries(const ChartSeries& series, bool restart)
{
    if (series == m_series)
        return false;
    m_series = series;
    QStringList labels;
    QStringList urls;
    for (const ChartTime& time : series.times) {
        labels.append(time.time);
        urls.append(time.imageUrl);
    }
    setTimes(labels, urls, restart);
    return true;
}

ChartSeries ChartCardState::seriesFrom(const QVariant& value)
{
    return ChartSeries::fromVariantMap(ChartStep::mapFrom(value));
}

std::optional<ChartTime> ChartCardState::currentChart() const
{
    if (m_index < 0 || m_index >= m_series.times.size())
        return std::nullopt;
    return m_series.times.at(m_index);
}

void ChartCardState::setStep(ChartStepState* step)
{
    if (step == m_step)
        return;
    // Drops every connection from the old step to this card, so that its selection no longer
    // refreshes the card.
    if (m_step)
        disconnect(m_step, nullptr, this, nullptr);
    m_step = step;
    if (m_step)
        connect(m_step, &ChartStepState::selectionChanged, this, &ChartCardState::includedChanged);
    emit stepChanged();
    emit includedChanged();
}

void ChartCardState::setTimes(const QStringList& labels, const QStringList& urls, bool restart)
{
    const bool timesDiffer = labels != m_labels || urls != m_urls;
    m_labels = labels;
    m_urls = urls;
    if (timesDiffer)
        emit timesChanged();
    // With index 3 and two new labels the clamp gives 1; with no labels the inner max keeps the
    // upper bound at 0, since std::clamp must not get one below the lower.
    const int index = restart ? 0 : std::clamp(m_index, 0, std::max(0, int(m_labels.size()) - 1));
    if (index != m_index) {
        m_index = index;
        emit currentChanged();
        emit includedChanged();
    } else if (timesDiffer) {
        // The index stands still, but another label or image may now lie under it.
        emit currentChanged();
        emit includedChanged();
    }
}

void ChartCardState::setIndex(int index)
{
    if (m_labels.isEmpty())
        return;
    index = std::clamp(index, 0, int(m_labels.size()) - 1);
    if (index == m_index)
        return;
    m_index = index;
    emit currentChanged();
    emit includedChanged();
}

void ChartCardState::navigateTime(int delta)
{
    setIndex(m_index + delta);
}

void ChartCardState::selectTime(int index)
{
    setIndex(index);
}

void ChartCardState::openViewer(const QRectF& origin)
{
    if (currentImageUrl().isEmpty())
        return;
    pushPage(this, Page::FullScreenImageViewer, {{u"imageUrl"_s, currentImageUrl()}, {u"originRect"_s, origin}}, lcCharts);
}
