import QtQuick
import QtQuick.Controls
import Skyvane

// A menu entry with an optional icon glyph and a check mark when it is the chosen one.
MenuItem {
    id: item

    property string glyph
    property bool marked: false

    contentItem: Row {
        spacing: 12

        FaIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: item.glyph.length > 0
            text: item.glyph
            color: Tokens.textPrimary
            font.pixelSize: 14
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            color: Tokens.textPrimary
            font: item.font
        }

        FaIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: item.marked
            text: "\uf00c"
            color: Tokens.textPrimary
            font.pixelSize: 13
        }
    }
}
