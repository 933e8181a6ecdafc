import QtQuick
import Skyvane

// One aerodrome of the list: its name, its ICAO code under it and a forward arrow; it grows a
// little under the pointer.
Rectangle {
    id: card

    required property AerodromesScreenState list
    required property int index
    required property string name
    required property string icao

    objectName: "aerodrome:" + icao
    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Tokens.cardSurface
    border.color: Tokens.glassBorder
    scale: list.hoveredIndex === index ? Tokens.hoverGrowth : 1

    Behavior on scale {
        NumberAnimation { duration: 200 }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: arrow.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.name
            color: Tokens.textPrimary
            font.pixelSize: Tokens.itemSize
            font.bold: true
            elide: Text.ElideRight
        }

        Text {
            textFormat: Text.PlainText
            text: card.icao
            color: Tokens.textSecondary
            font.pixelSize: Tokens.labelSize
        }
    }

    FaIcon {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "\uf054"
        color: Tokens.textSecondary
        font.pixelSize: 14
    }

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: card.name
        Accessible.onPressAction: card.list.open(card.index)
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: card.list.enter(card.index)
        onExited: card.list.leave(card.index)
        onClicked: card.list.open(card.index)
    }
}
