import QtQuick
import Skyvane

// The "NOTAMs" step, for now a plain step that passes the carried data on.
WizardStepPage {
    stepTitle: "NOTAMs"
}
