import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Mot de passe oublié": asks for an e-mail address and sends the reset message. The address
// field holds the keys from the opening on, and takes them back once a send has ended.
FocusScope {
    id: dialog

    required property AuthCardState card

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.popRoute()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.min(dialog.width >= 800 ? 520 : 420, dialog.width - 48)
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
            spacing: 14

            Text {
                text: "Mot de passe oublié"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            Text {
                Layout.fillWidth: true
                text: "Entrez votre email pour recevoir un lien de réinitialisation."
                color: Tokens.dialogText
                font.pixelSize: Tokens.bodySize
                wrapMode: Text.Wrap
            }

            FormField {
                id: email
                Layout.fillWidth: true
                label: "Email"
                icon: "\uf0e0"
                text: dialog.card.resetEmail
                input.enabled: !dialog.card.sending
                input.inputMethodHints: Qt.ImhEmailCharactersOnly
                input.onTextEdited: dialog.card.resetEmail = email.text
                error: dialog.card.resetError
                input.focus: true
                input.onEnabledChanged: if (email.input.enabled) email.input.forceActiveFocus()
                onAccepted: dialog.card.doSend()
            }

            Text {
                text: "Nous vous enverrons un lien sécurisé"
                color: Tokens.textTertiary
                font.pixelSize: Tokens.captionSize
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                Button {
                    text: "Annuler"
                    flat: true
                    enabled: !dialog.card.sending
                    onClicked: Navigation.popRoute()
                }

                Button {
                    id: send
                    objectName: "sendButton"
                    highlighted: true
                    enabled: !dialog.card.sending
                    onClicked: dialog.card.doSend()

                    contentItem: Row {
                        spacing: 8
                        opacity: send.enabled ? 1 : 0.6

                        FaIcon {
                            objectName: "sendIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !dialog.card.sending
                            text: "\uf1d8"
                            color: Tokens.textPrimary
                            font.pixelSize: 15
                        }

                        BusyRing {
                            objectName: "sendSpinner"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: dialog.card.sending
                            running: visible
                            width: 18
                            height: 18
                            Material.accent: Tokens.textPrimary
                        }

                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.card.sending ? "Envoi..." : "Envoyer"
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
