import QtQuick
import Skyvane

// One chart file: a PDF icon, its label and a forward arrow; it grows a little under the pointer.
Rectangle {
    id: button

    required property string label
    required property int key
    required property AerodromeChartsScreenState charts

    objectName: "chart:" + label
    width: 420
    height: 56
    radius: 12
    color: Tokens.cardSurface
    scale: charts.hoveredKey === key ? Tokens.hoverGrowth : 1

    Behavior on scale {
        NumberAnimation { duration: 200 }
    }

    FaIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "\uf1c1"
        color: Tokens.textPrimary
        font.pixelSize: 20
    }

    Text {
        textFormat: Text.PlainText
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: arrow.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: button.label
        color: Tokens.textPrimary
        font.pixelSize: Tokens.itemSize
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    FaIcon {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "\uf054"
        color: Tokens.textSecondary
        font.pixelSize: 12
    }

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.onPressAction: button.charts.open(button.key)
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: button.charts.enter(button.key)
        onExited: button.charts.leave(button.key)
        onClicked: button.charts.open(button.key)
    }
}
