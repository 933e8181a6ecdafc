#pragma once
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the TEMSI and WINTEM chart cards share: the time line (the current time moved by the
// arrows or by a tap on its label), the current image and the full-screen viewer.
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
    // The time labels for the view: {"label", "index", "card"}.
    Q_PROPERTY(QVariantList timeline READ timeline NOTIFY timesChanged)
    // The check box "Include in dossier".
    Q_PROPERTY(bool included READ included NOTIFY includedChanged)
public:
    static const QUrl kViewerPage;

    using QObject::QObject;

    QStringList timeLabels() const { return m_labels; }
    int currentIndex() const { return m_index; }
    QString currentTime() const { return m_labels.value(m_index); }
    QString currentImageUrl() const { return m_urls.value(m_index); }
    bool canGoBack() const { return m_index >= 1; }
    bool canGoForward() const { return m_index < m_labels.size() - 1; }
    QVariantList timeline() const;
    virtual bool included() const { return false; }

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

protected:
    // New times for the card; the current index goes back to the first time when asked, and
    // stays within the times otherwise.
    void setTimes(const QStringList& labels, const QStringList& urls, bool restart);

private:
    void setIndex(int index);

    QStringList m_labels;
    QStringList m_urls;
    int m_index = 0;
};
