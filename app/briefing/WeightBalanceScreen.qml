import QtQuick
import Skyvane

// The "Masse et Centrage" step, for now a plain step that passes the carried data on.
WizardStepPage {
    stepTitle: "Masse et Centrage"
}
