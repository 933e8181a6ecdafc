import QtQuick
import QtQuick.Layouts
import Skyvane

// A label and its value, on one line of a results card.
RowLayout {
    id: row

    property string label
    property string value
    property color valueColor

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: row.label
        color: Tokens.lightPageText
        font.pixelSize: Tokens.bodySize
    }

    Text {
        textFormat: Text.PlainText
        text: row.value
        color: row.valueColor
        font.pixelSize: Tokens.bodySize
        font.bold: true
    }
}
