import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Changer de nom": closes with the field's text on "Enregistrer", without a result otherwise.
FocusScope {
    id: dialog

    required property string name
    property QtObject owner: null

    SettingsDialogState {
        id: dialogState
        page: dialog
        owner: dialog.owner
    }

    MouseArea {
        objectName: "outside"
        anchors.fill: parent
        onClicked: dialogState.close()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(480, dialog.width - 48)
        height: column.implicitHeight + 48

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
                text: "Changer de nom"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            SettingsTextField {
                id: field
                objectName: "nameField"
                Accessible.name: "Nom"
                Layout.fillWidth: true
                text: dialog.name
                focus: true
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 12

                Button {
                    objectName: "cancelButton"
                    text: "Annuler"
                    flat: true
                    Material.foreground: Tokens.textPrimary
                    onClicked: dialogState.close()
                }

                Button {
                    objectName: "saveButton"
                    text: "Enregistrer"
                    highlighted: true
                    Material.accent: Tokens.settingsAccent
                    Material.foreground: Tokens.textOnBright
                    onClicked: dialogState.close(field.text)
                }
            }
        }
    }
}
