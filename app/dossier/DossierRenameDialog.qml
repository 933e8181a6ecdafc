import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Renommer le dossier": closes with the trimmed new name on "Sauvegarder", without a result
// otherwise.
FocusScope {
    id: dialog

    required property string name
    property bool emptyName: false

    MouseArea {
        objectName: "outside"
        anchors.fill: parent
        onClicked: Navigation.popRoute()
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
            spacing: 16

            Text {
                Layout.fillWidth: true
                text: "Renommer le dossier"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            // The field's label stays above it while the field holds a name.
            Text {
                objectName: "nameLabel"
                Layout.fillWidth: true
                Layout.bottomMargin: -8
                text: "Nouveau nom"
                color: Tokens.textSecondary
                font.pixelSize: Tokens.labelSize
            }

            TextField {
                id: field
                objectName: "nameField"
                Layout.fillWidth: true
                Accessible.name: "Nouveau nom"
                color: Tokens.textPrimary
                text: dialog.name
                focus: true
                onTextEdited: dialog.emptyName = false
            }

            Text {
                objectName: "emptyNameText"
                Layout.fillWidth: true
                visible: dialog.emptyName
                text: "Le nom ne peut pas être vide."
                color: Tokens.error
                font.pixelSize: Tokens.labelSize
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 12

                Button {
                    objectName: "cancelButton"
                    text: "Annuler"
                    flat: true
                    Material.foreground: Tokens.textPrimary
                    onClicked: Navigation.popRoute()
                }

                Button {
                    objectName: "saveButton"
                    text: "Sauvegarder"
                    highlighted: true
                    Material.accent: Tokens.briefingAccent
                    Material.foreground: Tokens.textPrimary
                    onClicked: if (field.text.trim().length > 0) Navigation.popWith(field.text.trim()); else dialog.emptyName = true
                }
            }
        }
    }
}
