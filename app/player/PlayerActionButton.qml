import QtQuick
import Skyvane

// A wide button of the countdown card, outlined or filled, with an icon and a label.
Item {
    id: button

    property string glyph
    property string label
    property bool filled: false
    signal clicked

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.filled ? (area.pressed ? Tokens.filledButtonPressed : Tokens.filledButton) : (area.pressed ? Tokens.pressedTint : "transparent")
        border.color: button.filled ? "transparent" : Tokens.outlinedButtonBorder
        border.width: 1
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        FaIcon {
            anchors.verticalCenter: parent.verticalCenter
            text: button.glyph
            color: button.filled ? Tokens.textOnBright : Tokens.textPrimary
            font.pixelSize: 14
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            color: button.filled ? Tokens.textOnBright : Tokens.textPrimary
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
