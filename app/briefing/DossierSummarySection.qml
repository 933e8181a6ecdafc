import QtQuick
import Skyvane

// One heading of the dossier summary and its lines (or a word when there are none).
Column {
    id: section

    property string title
    property var lines: []
    property string emptyText

    spacing: 6

    Text {
        text: section.title
        color: "#80CBC4"
        font.family: Tokens.titleFont
        font.pixelSize: 15
        font.bold: true
        font.letterSpacing: 1
    }

    Text {
        visible: section.lines.length === 0
        text: section.emptyText
        color: Tokens.textSecondary
        font.pixelSize: Tokens.itemSize
    }

    Repeater {
        model: section.lines

        Text {
            required property string modelData
            width: parent ? parent.width : 0
            text: modelData
            color: "white"
            font.pixelSize: Tokens.itemSize
            wrapMode: Text.Wrap
        }
    }
}
