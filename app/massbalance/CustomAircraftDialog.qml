import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Custom DA40 NG Data" / "Custom DA42 VI Data": the registration, empty weight and empty CG of
// an aircraft entered by hand. The fields are checked on "Save" only; the dialog closes when the
// sheet has taken the aircraft.
Dialog {
    id: dialog
    // A popup takes its font from the window, not from the view's root: its buttons as written.
    font.capitalization: Font.MixedCase

    required property AircraftLoadSheet sheet
    property var refused: ({})

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    modal: true
    title: "Custom " + dialog.sheet.name + " Data"
    // The style's header, with the title as plain text.
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        elide: Label.ElideRight
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
    }
    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent

    Connections {
        target: dialog.sheet
        function onCustomAircraftSaved() { dialog.close() }
    }

    onAboutToShow: {
        registrationField.text = ""
        weightField.text = ""
        cgField.text = ""
        dialog.refused = {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        TextField {
            id: registrationField
            objectName: "registrationField"
            Layout.fillWidth: true
            placeholderText: "Registration (Immatriculation)"
            // What is typed in capitals; the placeholder as written.
            font.capitalization: text.length > 0 ? Font.AllUppercase : Font.MixedCase
            inputMethodHints: Qt.ImhUppercaseOnly
        }

        Text {
            textFormat: Text.PlainText
            objectName: "registrationRefused"
            visible: dialog.refused.registration !== undefined
            text: dialog.refused.registration ?? ""
            color: Tokens.error
            font.pixelSize: Tokens.captionSize
        }

        TextField {
            id: weightField
            objectName: "emptyWeightField"
            Layout.fillWidth: true
            placeholderText: "Empty Weight (kg)"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }

        Text {
            textFormat: Text.PlainText
            objectName: "emptyWeightRefused"
            visible: dialog.refused.emptyWeight !== undefined
            text: dialog.refused.emptyWeight ?? ""
            color: Tokens.error
            font.pixelSize: Tokens.captionSize
        }

        TextField {
            id: cgField
            objectName: "emptyCgField"
            Layout.fillWidth: true
            placeholderText: "Empty CG (m)"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }

        Text {
            textFormat: Text.PlainText
            objectName: "emptyCgRefused"
            visible: dialog.refused.emptyCg !== undefined
            text: dialog.refused.emptyCg ?? ""
            color: Tokens.error
            font.pixelSize: Tokens.captionSize
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: "Cancel"
            flat: true
            onClicked: dialog.close()
        }

        Button {
            objectName: "saveButton"
            text: "Save"
            flat: true
            onClicked: dialog.refused = dialog.sheet.saveCustomAircraft(registrationField.text, weightField.text, cgField.text)
        }
    }
}
