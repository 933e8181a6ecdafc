import QtQuick
import Skyvane

// The "LOG de Navigation" step, for now a plain step that passes the carried data on.
WizardStepPage {
    stepTitle: "LOG de Navigation"
}
