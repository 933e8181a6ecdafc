import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// A large choice of a wizard step: an icon and a label; filled blue when primary, else white
// with a blue outline.
Button {
    id: button

    property string glyph
    property bool primary: false

    implicitHeight: 64
    hoverEnabled: true

    background: Rectangle {
        radius: 16
        color: button.primary ? (button.pressed ? Qt.darker(Tokens.briefingAccent, 1.15)
                                                : button.hovered ? Qt.darker(Tokens.briefingAccent, 1.06) : Tokens.briefingAccent)
                              : (button.pressed ? Tokens.lightButtonPressed : button.hovered ? Tokens.lightButtonHover : Tokens.lightCardSurface)
        border.width: button.primary ? 0 : 2
        border.color: Tokens.briefingAccent
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.fillWidth: true
        }

        FaIcon {
            text: button.glyph
            color: button.primary ? Tokens.textPrimary : Tokens.briefingAccent
            font.pixelSize: 28
        }

        Text {
            textFormat: Text.PlainText
            text: button.text
            color: button.primary ? Tokens.textPrimary : Tokens.briefingAccent
            font.pixelSize: Tokens.buttonTextSize
            font.weight: Font.DemiBold
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
