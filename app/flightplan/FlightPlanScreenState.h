#pragma once
#include "briefing/PdfStepState.h"

// The "Plan de Vol" step: imports a flight-plan PDF and shows it, or opens the filing site in
// the browser; hands the PDF on.
class FlightPlanScreenState : public PdfStepState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FlightPlanScreenState(QObject* parent = nullptr);

    // "Import My Own Flight Plan".
    Q_INVOKABLE void importFlightPlan();
    // "Clear Selection": drops the held path and bytes.
    Q_INVOKABLE void clearSelection() { clearPdf(); }
    // "Use Center’s EuroFPL Account": the filing site (setting "flight_plan_site") in the
    // browser; https addresses only.
    Q_INVOKABLE void launchEuroFplUrl();

protected:
    std::optional<QString> carriedPath(const WizardData& data) const override { return data.flightPlanPath; }
    std::optional<QByteArray> carriedBytes(const WizardData& data) const override { return data.flightPlanBytes; }
    void handOn(WizardData& next) const override;

private:
    QCoro::Task<> _pickFlightPlanFile();
    QCoro::Task<> _launchEuroFplUrl();
};
