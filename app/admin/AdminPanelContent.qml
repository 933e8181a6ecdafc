import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The administrator panel's content: the header (back, title, "Me donner admin") and the list.
ColumnLayout {
    id: content

    readonly property bool compact: width < 600

    spacing: 0

    AdminHomeScreenState {
        id: panel
        objectName: "panelState"
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: content.compact ? 4 : 8
        spacing: 8

        AccountHeaderButton {
            objectName: "backButton"
            glyph: "\uf060"
            toolTip: "Retour"
            onClicked: Navigation.maybePopRoute()
        }

        Text {
            Layout.fillWidth: true
            text: "Panneau d'administration"
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.pixelSize: content.compact ? 20 : 28
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        Button {
            id: grant
            objectName: "grantSelfButton"
            visible: panel.configuredAdmin && !content.compact
            flat: true
            onClicked: panel.grantSelfAdmin()

            contentItem: Row {
                spacing: 8

                FaIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\uf4fc"
                    color: Tokens.settingsAccent
                    font.pixelSize: 16
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Me donner admin"
                    color: Tokens.settingsAccent
                    font.pixelSize: Tokens.bodySize
                }
            }
        }

        Item {
            visible: !panel.configuredAdmin
            Layout.preferredWidth: content.compact ? 0 : 48
        }
    }

    AdminUsersScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
