import QtQuick
import Skyvane

// One category of the QCM choice: name, number of questions, selection mark.
Rectangle {
    id: tile

    required property string name
    required property int count
    required property bool selected
    required property int index
    required property QcmCategoryScreenState choice

    radius: 16
    Accessible.role: Accessible.CheckBox
    Accessible.name: tile.name
    Accessible.checkable: true
    Accessible.checked: tile.selected
    Accessible.onToggleAction: tile.choice.toggle(tile.index)
    Accessible.onPressAction: tile.choice.toggle(tile.index)
    color: selected ? Tokens.selectedTileSurface : Tokens.panelSurface
    border.color: selected ? Tokens.selectedTileBorder : Tokens.glassBorder
    border.width: selected ? 2 : 1

    Row {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        Column {
            width: parent.width - mark.width - 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: tile.name
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodyLargeSize
                font.bold: true
                elide: Text.ElideRight
            }

            Rectangle {
                width: chip.implicitWidth + 20
                height: 26
                radius: 13
                color: Tokens.tileChipSurface

                Row {
                    id: chip
                    anchors.centerIn: parent
                    spacing: 6

                    FaIcon {
                        text: "\uf03a"
                        color: Tokens.textSecondary
                        font.pixelSize: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: String(tile.count)
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.captionSize
                    }
                }
            }
        }

        FaIcon {
            id: mark
            width: 24
            anchors.verticalCenter: parent.verticalCenter
            text: "\uf058"
            color: Tokens.qcmAccent
            font.pixelSize: 22
            opacity: tile.selected ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180 } }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.choice.toggle(tile.index)
    }
}
