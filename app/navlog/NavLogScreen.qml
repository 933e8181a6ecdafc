import QtQuick
import QtQuick.Layouts
import Skyvane

// The "LOG de Navigation" step: the Excel template, an imported PDF or a pre-filled log from
// the catalogue, its preview, and the way on.
PdfStepPage {
    id: page

    // The carried wizard data.
    property var wizard

    title: "LOG de Navigation"
    titleWeight: Font.DemiBold
    padding: 24
    stepState: step

    NavLogScreenState {
        id: step
        objectName: "stepState"
        wizard: page.wizard
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 24

        StepOptionButton {
            objectName: "downloadButton"
            Layout.fillWidth: true
            glyph: "\uf019"
            text: "Download Excel LOG"
            primary: true
            onClicked: step.downloadLog()
        }

        StepOptionButton {
            objectName: "importButton"
            Layout.fillWidth: true
            glyph: "\uf574"
            text: "Import PDF for Preview"
            onClicked: step.importLog()
        }

        StepOptionButton {
            objectName: "catalogueButton"
            Layout.fillWidth: true
            glyph: "\uf279"
            text: "Choisir un LOG pré-rempli"
            onClicked: step.choosePredefinedLog()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Tokens.lightOutline
        }

        PdfStepPreview {
            Layout.fillWidth: true
            Layout.fillHeight: true
            stepState: step
            emptyText: "Import a PDF to preview it here."
        }
    }

    NavLogCatalogueDialog {
        objectName: "catalogueDialog"
        step: step
    }
}
