import QtQuick
import Skyvane

// A pill-shaped button with an icon and a label; dimmer and inert when disabled.
Item {
    id: button

    property string glyph
    property string label
    property string toolTip
    signal clicked

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 40
    opacity: enabled ? 1 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: area.pressed ? Tokens.playerButtonPressed : area.containsMouse ? Tokens.playerPillHover : Tokens.panelSurface
        border.color: Tokens.playerPillBorder
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        FaIcon {
            anchors.verticalCenter: parent.verticalCenter
            text: button.glyph
            color: Tokens.textPrimary
            font.pixelSize: 15
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodySize
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    PlainToolTip {
        text: button.toolTip
        hovered: area.containsMouse
        pressed: area.pressed
    }
}
