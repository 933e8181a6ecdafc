import QtQuick
import QtQuick.Controls.Material
import Skyvane

// A button of a wizard step's bottom row, in its own colours.
Button {
    id: button

    property color fill
    property color textColor

    implicitHeight: 52
    hoverEnabled: true

    background: Rectangle {
        radius: 10
        color: button.pressed ? Qt.darker(button.fill, 1.15) : button.hovered ? Qt.darker(button.fill, 1.06) : button.fill
    }

    contentItem: Text {
        textFormat: Text.PlainText
        text: button.text
        color: button.textColor
        font.pixelSize: Tokens.buttonTextSize
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
