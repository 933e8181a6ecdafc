#pragma once
#include "ChartCatalogue.h"
#include "ChartStepState.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the TEMSI and WINTEM chart cards share: the series shown, its time line (the current
// time moved by the arrows or by a tap on its label), the current image, the full-screen
// viewer, and the step whose selection the check box edits.
class ChartCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the chart cards' states")
    Q_PROPERTY(QStringList timeLabels READ timeLabels NOTIFY timesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(QString currentTime READ currentTime NOTIFY currentChanged)
    Q_PROPERTY(QString currentImageUrl READ currentImageUrl NOTIFY currentChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY currentChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY currentChanged)
    // The check box "Include in dossier".
    Q_PROPERTY(bool included READ included NOTIFY includedChanged)
    Q_PROPERTY(ChartStepState* step READ step WRITE setStep NOTIFY stepChanged)
public:

    using QObject::QObject;

    QStringList timeLabels() const { return m_labels; }
    int currentIndex() const { return m_index; }
    QString currentTime() const { return m_labels.value(m_index); }
    QString currentImageUrl() const { return m_urls.value(m_index); }
    bool canGoBack() const { return m_index >= 1; }
    bool canGoForward() const { return m_index < m_labels.size() - 1; }
    virtual bool included() const { return false; }

    ChartStepState* step() const { return m_step; }
    void setStep(ChartStepState* step);

    // One step back (-1) or forward (+1), kept within the times.
    Q_INVOKABLE void navigateTime(int delta);
    // A tap on the label at `index`.
    Q_INVOKABLE void selectTime(int index);
    // The check box was changed, in either direction: the step adds or removes the chart.
    Q_INVOKABLE virtual void toggleInclude() {}
    // Pushes the full-screen viewer of the current image; `origin` is where the card shows it
    // (scene coordinates), for the opening move.
    Q_INVOKABLE void openViewer(const QRectF& origin = {});

signals:
    void timesChanged();
    void currentChanged();
    void includedChanged();
    void stepChanged();

protected:
    // Shows `series`: the current index goes back to the first time when asked, and stays
    // within the times otherwise. False, and nothing changes, when the series shown is equal.
    bool setSeries(const ChartSeries& series, bool restart);
    const ChartSeries& series() const { return m_series; }
    // A value from QML, as ChartSeries::toVariantMap gives it.
    static ChartSeries seriesFrom(const QVariant& value);
    // The chart at the current time; none while the series has no times.
    std::optional<ChartTime> currentChart() const;
    // The step as the card's own kind of step; null while it has none or another kind.
    template <typename Step> Step* stepAs() const { return qobject_cast<Step*>(m_step.data()); }

private:
    void setTimes(const QStringList& labels, const QStringList& urls, bool restart);
    void setIndex(int index);

    ChartSeries m_series;
    QPointer<ChartStepState> m_step;
    QStringList m_labels;
    QStringList m_urls;
    int m_index = 0;
};
