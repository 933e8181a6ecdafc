import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Ajouter une station", over the blurred page: closes with the code on "Ajouter" (an empty
// field keeps it open), without a result on "Annuler" or a tap outside.
FocusScope {
    id: dialog

    AddStationDialogState {
        id: dialogState
        page: dialog
    }

    GlassPanel {
        anchors.fill: parent
        radius: 0
        blurSigma: 5
        gradientStart: Tokens.scrim
        gradientEnd: Tokens.scrim
        borderColor: "transparent"
    }

    MouseArea {
        objectName: "outside"
        anchors.fill: parent
        onClicked: dialogState.cancel()
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 48)
        height: column.implicitHeight + 48
        radius: 16
        color: Tokens.dialogSurface
        border.color: Tokens.glassBorder

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: panel.width - 48
            spacing: 20

            Text {
                Layout.fillWidth: true
                text: "Ajouter une station"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            TextField {
                id: field
                objectName: "stationField"
                Layout.fillWidth: true
                placeholderText: "Code OACI"
                Accessible.name: placeholderText
                color: Tokens.textPrimary
                focus: true
                // What is typed in capitals; the placeholder as written.
                font.capitalization: text.length > 0 ? Font.AllUppercase : Font.MixedCase
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                onAccepted: dialogState.submit(text)
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 12

                Button {
                    objectName: "cancelButton"
                    text: "Annuler"
                    flat: true
                    Material.foreground: Tokens.textPrimary
                    onClicked: dialogState.cancel()
                }

                Button {
                    objectName: "addButton"
                    text: "Ajouter"
                    highlighted: true
                    onClicked: dialogState.submit(field.text)
                }
            }
        }
    }
}
