import QtQuick
import QtQuick.Controls.Material
import Skyvane

// The account's settings: avatar, name, password, deletion and the background image.
BackgroundContainer {
    id: page

    required property var user

    padding: 16

    SettingsScreenState {
        id: settings
        objectName: "settingsState"
        user: page.user
    }

    BusyRing {
        anchors.centerIn: parent
        visible: settings.status === SettingsScreenState.Loading
        running: visible
    }

    Item {
        objectName: "errorPage"
        anchors.fill: parent
        visible: settings.status === SettingsScreenState.Error

        AccountPageHeader {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            title: "Paramètres"
        }

        Text {
            anchors.centerIn: parent
            text: "Error loading user data."
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodyLargeSize
        }
    }

    // One list that scrolls as a whole, the header row included.
    ScrollView {
        id: scroll
        objectName: "settingsList"
        anchors.fill: parent
        visible: settings.status === SettingsScreenState.Ready
        contentWidth: availableWidth
        clip: true

        Column {
            width: scroll.availableWidth

            AccountPageHeader {
                objectName: "settingsHeader"
                width: parent.width
                title: "Paramètres"
            }

            Column {
                id: list
                width: Math.min(scroll.availableWidth, 820)
                x: (scroll.availableWidth - width) / 2
                topPadding: 16
                bottomPadding: 24
                spacing: 16

                UserAvatar {
                    objectName: "settingsAvatar"
                    anchors.horizontalCenter: parent.horizontalCenter
                    avatarUrl: settings.avatarUrl
                    uid: settings.uid
                    radius: 60
                    editable: true
                }

                SettingsCard {
                    width: list.width

                    SettingsMenuItem {
                        objectName: "nameRow"
                        glyph: "\uf007"
                        title: "Nom"
                        subtitle: settings.name
                        hasSubtitle: true
                        trailingGlyph: "\uf303"
                        trailingSize: 16
                        onClicked: settings.editName()
                    }
                }

                SettingsCard {
                    width: list.width

                    SettingsMenuItem {
                        glyph: "\uf0e0"
                        title: "Email"
                        subtitle: settings.email
                        hasSubtitle: true
                        trailingGlyph: ""
                        interactive: false
                    }
                }

                Text {
                    topPadding: 8
                    text: "Gestion du compte"
                    color: Tokens.textPrimary
                    font.pixelSize: Tokens.sectionTitleSize
                    font.bold: true
                }

                SettingsCard {
                    width: list.width

                    SettingsMenuItem {
                        objectName: "passwordRow"
                        glyph: "\uf023"
                        title: "Changer le mot de passe"
                        onClicked: settings.changePassword()
                    }

                    Rectangle {
                        x: 16
                        width: parent.width - 32
                        height: 1
                        color: Tokens.divider
                    }

                    SettingsMenuItem {
                        objectName: "deleteRow"
                        glyph: "\uf2ed"
                        title: "Supprimer le compte"
                        color: Tokens.dangerForeground
                        onClicked: settings.deleteAccount()
                    }
                }

                SettingsAppearanceSection {
                    width: list.width
                    topPadding: 8
                    backgrounds: settings.backgrounds
                    selectedIndex: settings.selectedBackgroundIndex
                    onChosen: path => settings.selectBackground(path)
                }
            }
        }
    }
}
