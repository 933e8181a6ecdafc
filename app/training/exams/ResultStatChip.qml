import QtQuick
import Skyvane

// One statistic of the results: icon, value and label in the chip's colour.
Rectangle {
    id: chip

    property string glyph
    property string value
    property string label
    property color tint: Tokens.textPrimary

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 40
    radius: 20
    color: Tokens.withAlpha(tint, 0.15)
    border.color: Tokens.withAlpha(tint, 0.5)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        FaIcon {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.glyph
            color: chip.tint
            font.pixelSize: 16
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.value
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.bold: true
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            color: Tokens.textSecondary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.labelSize
        }
    }
}
