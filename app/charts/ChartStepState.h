#pragma once
#include "ui/RowListModel.h"
#include "wizard/WizardData.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the TEMSI and WINTEM steps share: the carried wizard data, the current one of the two
// tabs, the chosen charts as chips, and the way on. A step gives its `WizardStep` for the
// sequencer and the words of its forward button; it keeps the chosen charts in its own records.
class ChartStepState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the chart steps' states")
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY wizardChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    // One chip per chosen chart, in choice order: its "label".
    Q_PROPERTY(RowListModel* chips READ chips CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isLast READ isLast NOTIFY wizardChanged)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY wizardChanged)
public:
    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);

    RowListModel* chips() { return &m_chips; }
    bool hasSelection() const { return !chartLabels().isEmpty(); }
    // The delete mark of the chip at `index`.
    Q_INVOKABLE void removeChartAt(int index);

    bool isLast() const;
    // `lastLabel` when no ticked step follows, else `continueLabel`.
    QString forwardLabel() const;
    // Hands the chosen charts, in choice order, to the next step and pushes it.
    Q_INVOKABLE void goForward();

signals:
    void wizardChanged();
    void currentTabChanged();
    void selectionChanged();

protected:
    ChartStepState(WizardStep step, QString lastLabel, QString continueLabel, QObject* parent);

    // The labels of the chosen charts, in choice order.
    virtual QStringList chartLabels() const = 0;
    // Removes the chosen chart at `index`, which is within the selection.
    virtual void removeChart(int index) = 0;
    // Puts a copy of the chosen charts, and whatever else the step hands on, into `next`.
    virtual void handOn(WizardData& next) const = 0;

    // A tab's list of cards with the one card {"key"} and `fields`.
    QVariantList cardEntry(const QString& key, QVariantMap fields) const;

private:
    const WizardStep m_step;
    const QString m_lastLabel;
    const QString m_continueLabel;
    WizardData m_wizard;
    int m_tab = 0;
    RowListModel m_chips;
};
