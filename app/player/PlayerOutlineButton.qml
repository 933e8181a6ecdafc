import QtQuick
import QtQuick.Controls
import Skyvane

// A white outlined pill with an icon and a label, on the player's dark page.
Button {
    id: button

    property string glyph
    property string label

    flat: true
    focusPolicy: Qt.NoFocus
    Accessible.name: button.label
    contentItem: Row {
        spacing: 8

        FaIcon {
            anchors.verticalCenter: parent.verticalCenter
            text: button.glyph
            color: Tokens.textPrimary
            font.pixelSize: 14
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textFormat: Text.PlainText
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodySize
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        implicitHeight: 40
        radius: 20
        color: button.down ? Tokens.pressedTint : "transparent"
        border.color: Tokens.playerOutlineBorder
        border.width: 1
    }
}
