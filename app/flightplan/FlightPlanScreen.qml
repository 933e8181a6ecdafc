import QtQuick
import QtQuick.Layouts
import Skyvane

// The "Plan de Vol" step: an imported flight-plan PDF and its preview, or the filing site in
// the browser, and the way on.
PdfStepPage {
    id: page

    // The carried wizard data.
    property var wizard

    title: "Plan de Vol"
    stepState: step
    actionGlyph: step.hasPdf ? "\uf00d" : ""
    actionToolTip: "Clear Selection"
    onActionClicked: step.clearSelection()

    FlightPlanScreenState {
        id: step
        objectName: "stepState"
        wizard: page.wizard
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !step.hasPdf
        spacing: 24

        StepOptionButton {
            objectName: "importButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            glyph: "\uf093"
            text: "Import My Own Flight Plan"
            primary: true
            onClicked: step.importFlightPlan()
        }

        StepOptionButton {
            objectName: "euroFplButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            glyph: "\uf0ac"
            text: "Use Center’s EuroFPL Account"
            onClicked: step.launchEuroFplUrl()
        }

        Item {
            Layout.fillHeight: true
        }
    }

    PdfStepPreview {
        anchors.fill: parent
        stepState: step
    }
}
