import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Changer de mot de passe": the current and the new password; the rules run on "Enregistrer".
FocusScope {
    id: dialog

    property QtObject owner: null

    ChangePasswordDialogState {
        id: dialogState
        objectName: "passwordState"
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
            spacing: 8

            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                text: "Changer de mot de passe"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            SettingsTextField {
                objectName: "currentPasswordField"
                Layout.fillWidth: true
                placeholderText: "Ancien mot de passe"
                echoMode: TextInput.Password
                focus: true
                hasError: dialogState.currentPasswordError.length > 0
                onTextChanged: dialogState.currentPassword = text
            }

            ErrorText {
                Layout.fillWidth: true
                visible: text.length > 0
                text: dialogState.currentPasswordError
                font.pixelSize: Tokens.captionSize
            }

            SettingsTextField {
                objectName: "newPasswordField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                placeholderText: "Nouveau mot de passe"
                echoMode: TextInput.Password
                hasError: dialogState.newPasswordError.length > 0
                onTextChanged: dialogState.newPassword = text
            }

            ErrorText {
                Layout.fillWidth: true
                visible: text.length > 0
                text: dialogState.newPasswordError
                font.pixelSize: Tokens.captionSize
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 12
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
                    onClicked: dialogState.save()
                }
            }
        }
    }
}
