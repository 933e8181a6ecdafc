import QtQuick
import QtQuick.Controls.Material
import Skyvane

// A full-width button of the briefing screen: an icon and a bold label, filled or outlined.
Button {
    id: button

    property string glyph
    property bool outlined: false
    property color fill: Tokens.briefingAccent

    implicitHeight: 54
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: button.outlined ? (button.pressed ? Tokens.pressedTint : button.hovered ? Tokens.hoverTint : "transparent")
                               : (button.pressed ? Qt.darker(button.fill, 1.2) : button.hovered ? Qt.lighter(button.fill, 1.1) : button.fill)
        border.width: button.outlined ? 1.5 : 0
        border.color: Tokens.outlinedButtonBorder
    }

    contentItem: Item {
        implicitHeight: 24

        Row {
            anchors.centerIn: parent
            spacing: 12

            FaIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: button.glyph
                color: Tokens.textPrimary
                font.pixelSize: 18
            }

            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: Tokens.textPrimary
                font.pixelSize: Tokens.buttonTextSize
                font.bold: true
            }
        }
    }
}
