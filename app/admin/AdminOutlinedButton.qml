import QtQuick
import QtQuick.Controls.Material
import Skyvane

// A flat button with a thin border, in white or in a colour of its own.
Button {
    id: button

    property color tint: Tokens.textPrimary

    flat: true

    background: Rectangle {
        implicitHeight: 36
        radius: 8
        color: button.pressed ? Tokens.pressedTint : button.hovered ? Tokens.hoverTint : "transparent"
        border.color: button.tint
        opacity: button.enabled ? 1 : 0.5
    }

    contentItem: Text {
        textFormat: Text.PlainText
        text: button.text
        color: button.tint
        font.pixelSize: Tokens.bodySize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
