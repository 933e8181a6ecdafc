import QtQuick
import QtQuick.Layouts
import Skyvane

// One dossier of the archive: its number, name, category and date, and its three actions.
Rectangle {
    id: card

    required property int index
    required property int number
    required property string name
    required property string category
    required property string date

    signal openRequested
    signal shareRequested
    signal renameRequested
    signal deleteRequested

    objectName: "dossier:" + name
    implicitHeight: 76
    radius: 14
    color: area.containsMouse ? Tokens.pressedTint : Tokens.hoverTint
    border.color: Tokens.glassBorder

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: card.name
        Accessible.onPressAction: card.openRequested()
        onClicked: card.openRequested()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 14

        Rectangle {
            width: 36
            height: 36
            radius: 18
            color: Tokens.briefingAccent

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: card.number
                color: Tokens.textPrimary
                font.bold: true
                font.pixelSize: Tokens.bodySize
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.name
                color: Tokens.textPrimary
                font.pixelSize: Tokens.itemSize
                font.bold: true
                elide: Text.ElideRight
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.category + " • " + card.date
                color: Tokens.textSecondary
                font.pixelSize: Tokens.labelSize
                elide: Text.ElideRight
            }
        }

        IconButton {
            objectName: "shareButton"
            glyph: "\uf1e0"
            toolTip: "Partager"
            onClicked: card.shareRequested()
        }

        IconButton {
            objectName: "renameButton"
            glyph: "\uf304"
            toolTip: "Renommer"
            onClicked: card.renameRequested()
        }

        IconButton {
            objectName: "deleteButton"
            glyph: "\uf1f8"
            color: Tokens.dangerForeground
            toolTip: "Supprimer"
            onClicked: card.deleteRequested()
        }
    }
}
