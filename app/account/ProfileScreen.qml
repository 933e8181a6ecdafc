import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// Who is signed in, the way to the privacy policy and the settings, and the sign-out.
BackgroundContainer {
    id: page

    required property var user

    padding: 16

    ProfileScreenState {
        id: profile
        objectName: "profileState"
        user: page.user
    }

    BusyRing {
        anchors.centerIn: parent
        visible: !profile.loaded
        running: visible
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: profile.loaded
        spacing: 0

        AccountPageHeader {
            Layout.fillWidth: true
            title: "Mon Profil"

            AdminEntryButton {}

            AccountHeaderButton {
                objectName: "privacyButton"
                glyph: "\uf3ed"
                toolTip: "Politique de confidentialité"
                onClicked: profile.openPrivacyPolicy()
            }

            AccountHeaderButton {
                objectName: "settingsButton"
                glyph: "\uf013"
                toolTip: "Paramètres"
                // The settings open with the account's record; until it is read there is nothing to open.
                enabled: profile.loaded
                onClicked: profile.openSettings()
            }
        }

        UserAvatar {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            avatarUrl: profile.avatarUrl
            uid: profile.uid
            radius: 50
            editable: false
        }

        Text {
            textFormat: Text.PlainText
            objectName: "profileName"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: profile.name
            color: Tokens.textPrimary
            font.pixelSize: 26
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Text {
            textFormat: Text.PlainText
            objectName: "profileEmail"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: profile.email
            color: Tokens.textSecondary
            font.pixelSize: Tokens.bodyLargeSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Button {
            id: logout
            objectName: "logoutButton"
            Accessible.name: profile.signingOut ? "DÉCONNEXION…" : "DÉCONNEXION"
            Layout.fillWidth: true
            Layout.topMargin: 40
            Layout.preferredHeight: 52
            enabled: !profile.signingOut
            onClicked: profile.signOut()

            background: Rectangle {
                radius: 12
                color: logout.pressed ? Tokens.dangerPressed : Tokens.danger
                opacity: logout.enabled ? 1 : 0.7
            }

            contentItem: Item {
                implicitHeight: 24

                Row {
                    anchors.centerIn: parent
                    spacing: 10

                    FaIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !profile.signingOut
                        text: "\uf2f5"
                        color: Tokens.textPrimary
                        font.pixelSize: 18
                    }

                    BusyRing {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: profile.signingOut
                        running: visible
                        width: 20
                        height: 20
                        Material.accent: Tokens.textPrimary
                    }

                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: profile.signingOut ? "DÉCONNEXION…" : "DÉCONNEXION"
                        color: Tokens.textPrimary
                        font.pixelSize: Tokens.buttonTextSize
                        font.bold: true
                        font.letterSpacing: 1.2
                    }
                }
            }
        }
    }
}
