import QtQuick
import Skyvane

// A rounded pill: a small icon and one line of text, cut when too long.
Rectangle {
    id: chip

    property string glyph
    property string text
    property real maxWidth: 10000

    implicitWidth: Math.min(label.implicitWidth + 46, maxWidth)
    implicitHeight: 28
    radius: 14
    color: Tokens.chipSurface
    border.color: Tokens.glassBorder

    FaIcon {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        text: chip.glyph
        color: Tokens.textSecondary
        font.pixelSize: 16
    }

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: chip.text
        color: Tokens.textPrimary
        font.family: Tokens.titleFont
        font.pixelSize: Tokens.labelSize
        elide: Text.ElideRight
    }
}
