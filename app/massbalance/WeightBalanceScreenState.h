#pragma once
#include "AircraftLoadSheet.h"
#include "BalanceSheetPdfService.h"
#include "wizard/WizardData.h"

#include <QCoroTask>
#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The "Masse et Centrage" step: the DA40 NG and DA42 VI tabs, the chart version that names the
// chart shown, and the way on to the generation page with the balance sheet of the tab shown.
class WeightBalanceScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY wizardChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(AircraftLoadSheet* da40 READ da40 CONSTANT)
    Q_PROPERTY(AircraftLoadSheet* da42 READ da42 CONSTANT)
    Q_PROPERTY(int chartVersion READ chartVersion NOTIFY chartVersionChanged)
    // The size of the chart on screen, at which the report's picture is drawn.
    Q_PROPERTY(QSizeF chartSize READ chartSize WRITE setChartSize NOTIFY chartSizeChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY generatingChanged)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY wizardChanged)
    // What the forward button reads while it works.
    Q_PROPERTY(QString generatingLabel READ generatingLabel NOTIFY wizardChanged)
public:
    static constexpr qreal kCapturePixelRatio = 2.0;
    // The chart's size before the screen has laid it out.
    static constexpr QSizeF kDefaultChartSize{800, 584};

    explicit WeightBalanceScreenState(QObject* parent = nullptr);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    int currentTab() const { return m_tab; }
    // Once the tab has settled: the tab's type is computed and the chart version goes up.
    void setCurrentTab(int tab);
    AircraftLoadSheet* da40() const { return m_da40; }
    AircraftLoadSheet* da42() const { return m_da42; }
    AircraftLoadSheet* shownSheet() const { return m_tab == 0 ? m_da40 : m_da42; }
    int chartVersion() const { return m_chartVersion; }
    QSizeF chartSize() const { return m_chartSize; }
    void setChartSize(QSizeF size);

    bool isGenerating() const { return m_generating; }
    bool isLast() const;
    QString forwardLabel() const;
    QString generatingLabel() const;

    // Makes the balance sheet of the tab shown (when the step is ticked) and pushes the
    // generation page; a press while that goes on does nothing.
    Q_INVOKABLE void goForward();

signals:
    void wizardChanged();
    void currentTabChanged();
    void chartVersionChanged();
    void chartSizeChanged();
    void generatingChanged();
    // Asks the screen to draw again once the next frame is out.
    void redrawRequested();

private:
    QCoro::Task<> _goForward();
    void bumpChartVersion();
    void setGenerating(bool generating);
    void logShownChart() const;

    WizardData m_wizard;
    AircraftLoadSheet* m_da40;
    AircraftLoadSheet* m_da42;
    BalanceSheetPdfService m_balanceSheetService;
    int m_tab = 0;
    int m_chartVersion = 0;
    QSizeF m_chartSize = kDefaultChartSize;
    bool m_generating = false;
};
