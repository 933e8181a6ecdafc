#pragma once
#include <QList>
#include <QStringList>

#include <algorithm>

// The charts chosen in a chart step, in choice order, each at most once: `Chart` compares by
// what the chart is (not by its address) and gives its chip's label().
template <typename Chart> class ChartSelection {
public:
    const QList<Chart>& charts() const { return m_charts; }
    bool contains(const Chart& chart) const { return m_charts.contains(chart); }
    bool holdsImage(const QString& imageUrl) const
    {
        return std::any_of(m_charts.begin(), m_charts.end(),
                           [&](const Chart& chart) { return chart.imageUrl == imageUrl; });
    }
    QStringList labels() const
    {
        QStringList labels;
        for (const Chart& chart : m_charts)
            labels.append(chart.label());
        return labels;
    }

    // Removes the chart when chosen, else adds it at the end.
    void toggle(const Chart& chart)
    {
        if (m_charts.removeAll(chart) == 0)
            m_charts.append(chart);
    }
    // False when the chart was not chosen. By value: `chart` may be one of the chosen.
    bool remove(Chart chart) { return m_charts.removeAll(chart) > 0; }

private:
    QList<Chart> m_charts;
};
