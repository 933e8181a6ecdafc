import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Supprimer le compte": the password, the confirmation box and the deletion. A tap outside
// does not close it.
FocusScope {
    id: dialog

    property QtObject owner: null

    DeleteAccountDialogState {
        id: dialogState
        objectName: "deleteState"
        page: dialog
        owner: dialog.owner
    }

    // Taps outside the panel are absorbed.
    MouseArea {
        objectName: "outside"
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(560, dialog.width - 48)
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

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    width: 44
                    height: 44
                    radius: 10
                    color: Tokens.dangerIconBackingStrong

                    FaIcon {
                        anchors.centerIn: parent
                        text: "\uf2ed"
                        color: Tokens.dangerForeground
                        font.pixelSize: 20
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Text {
                        Layout.fillWidth: true
                        text: "Supprimer le compte"
                        color: Tokens.textPrimary
                        font.pixelSize: Tokens.dialogTitleSize
                        font.bold: true
                    }

                    Text {
                        Layout.fillWidth: true
                        text: "Cette action est irréversible et supprimera définitivement vos données associées à ce compte."
                        color: Tokens.descriptionText
                        font.pixelSize: Tokens.bodySize
                        lineHeight: 1.3
                        wrapMode: Text.Wrap
                    }
                }
            }

            SettingsTextField {
                id: passwordField
                objectName: "deletePasswordField"
                Layout.fillWidth: true
                placeholderText: "Mot de passe"
                echoMode: dialogState.passwordHidden ? TextInput.Password : TextInput.Normal
                rightPadding: 48
                focus: true
                enabled: !dialogState.deleting
                onTextChanged: dialogState.password = text

                IconButton {
                    objectName: "eyeButton"
                    accessibleName: dialogState.passwordHidden ? "Afficher le mot de passe" : "Masquer le mot de passe"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: dialogState.passwordHidden ? "\uf070" : "\uf06e"
                    size: 16
                    color: Tokens.textSecondary
                    onClicked: dialogState.togglePasswordHidden()
                }
            }

            CheckBox {
                objectName: "confirmBox"
                Layout.fillWidth: true
                text: "Je comprends que cette action est irréversible"
                checked: dialogState.confirmed
                enabled: !dialogState.deleting
                Material.accent: Tokens.danger
                Material.foreground: Tokens.textPrimary
                onToggled: dialogState.confirmed = checked
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Button {
                    id: cancel
                    objectName: "cancelButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "Annuler"
                    flat: true
                    enabled: !dialogState.deleting
                    Material.foreground: Tokens.textPrimary
                    background: Rectangle {
                        radius: 20
                        color: "transparent"
                        border.color: Tokens.cancelButtonBorder
                        opacity: cancel.enabled ? 1 : 0.4
                    }
                    onClicked: dialogState.cancel()
                }

                Button {
                    id: confirm
                    objectName: "deleteButton"
                    Accessible.name: "Supprimer définitivement"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: dialogState.canDelete
                    onClicked: dialogState.remove()

                    background: Rectangle {
                        radius: 20
                        color: Tokens.danger
                        opacity: confirm.enabled ? 1 : 0.4
                    }

                    contentItem: Item {
                        implicitHeight: 24

                        Row {
                            anchors.centerIn: parent
                            spacing: 8

                            FaIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !dialogState.deleting
                                text: "\uf2ed"
                                color: Tokens.textPrimary
                                font.pixelSize: 15
                            }

                            BusyRing {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: dialogState.deleting
                                running: visible
                                width: 18
                                height: 18
                                Material.accent: Tokens.textPrimary
                            }

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Supprimer définitivement"
                                color: Tokens.textPrimary
                                font.pixelSize: Tokens.bodySize
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }
    }
}
