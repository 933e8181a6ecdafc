import QtQuick
import Skyvane

// The "Plan de Vol" step, for now a plain step that passes the carried data on.
WizardStepPage {
    stepTitle: "Plan de Vol"
}
