/*
 * Exposes one copy of the wizard's data to QML as read-only display values. Writing the wizard
 * property replaces that copy and raises the one notify signal that every property shares. The
 * getters keep no state of their own: each works out its answer from the copy when read, so none
 * can fall out of step with the others.
 */
#pragma once
#include "WizardData.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the wizard carried to its end, for display.
class WizardSummaryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY changed)
    Q_PROPERTY(QStringList selectedOptions READ selectedOptions NOTIFY changed)
    Q_PROPERTY(QString airportsCsv READ airportsCsv NOTIFY changed)
    Q_PROPERTY(QStringList temsiCharts READ temsiCharts NOTIFY changed)
    Q_PROPERTY(QStringList wintemCharts READ wintemCharts NOTIFY changed)
    Q_PROPERTY(int notamCount READ notamCount NOTIFY changed)
    Q_PROPERTY(bool hasNavLog READ hasNavLog NOTIFY changed)
    Q_PROPERTY(bool hasFlightPlan READ hasFlightPlan NOTIFY changed)
    Q_PROPERTY(bool hasBalanceSheet READ hasBalanceSheet NOTIFY changed)
public:
    explicit WizardSummaryState(QObject* parent = nullptr);

    // A QVariant holding WizardData, or an empty WizardData for anything else.
    static WizardData wizardFrom(const QVariant& value);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    QStringList selectedOptions() const { return m_wizard.selectedOptions; }
    QString airportsCsv() const { return m_wizard.airportsCsv; }
    // The charts' labels, in the order chosen.
    QStringList temsiCharts() const;
    QStringList wintemCharts() const;
    // The list's size is a qsizetype, wider than int on 64-bit platforms, hence the explicit
    // narrowing for the int property.
    int notamCount() const { return int(m_wizard.notams.size()); }
    // Tests the bytes, not navLogPath: a path alone does not count, while a present but empty byte
    // array does.
    bool hasNavLog() const { return m_wizard.navLogBytes.has_value(); }
    bool hasFlightPlan() const { return m_wizard.flightPlanBytes.has_value(); }
    bool hasBalanceSheet() const { return m_wizard.balanceSheetBytes.has_value(); }

signals:
    void changed();

private:
    WizardData m_wizard;
};
