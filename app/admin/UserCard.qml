import QtQuick
import QtQuick.Layouts
import Skyvane

// One user of the administrator's list: the address, the role badge and the actions.
Item {
    id: card

    property string uid
    property string email
    property bool isAdmin
    property bool compact
    property bool loading
    signal toggleAdmin(bool value)
    signal deleteRequested

    implicitHeight: layout.implicitHeight + 24

    GridLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        columns: card.compact ? 1 : 2
        columnSpacing: 12
        rowSpacing: 8

        Flow {
            Layout.fillWidth: true
            spacing: 8

            Text {
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, parent.width - (card.compact ? 0 : badge.width + 8))
                text: card.email
                color: Tokens.textPrimary
                font.pixelSize: card.compact ? 14 : 16
                font.bold: true
                elide: Text.ElideRight
            }

            AdminBadge {
                id: badge
                isAdmin: card.isAdmin
            }
        }

        BusyRing {
            objectName: "roleLoading"
            visible: card.loading
            running: visible
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }

        Row {
            visible: !card.loading
            spacing: 8

            AdminOutlinedButton {
                objectName: "toggleAdminButton"
                text: card.isAdmin ? "Remove Admin" : "Set Admin"
                onClicked: card.toggleAdmin(!card.isAdmin)
            }

            AdminOutlinedButton {
                objectName: "deleteButton"
                text: "Delete"
                tint: Tokens.dangerForeground
                onClicked: card.deleteRequested()
            }
        }
    }
}
