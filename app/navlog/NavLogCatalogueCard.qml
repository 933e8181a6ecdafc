import QtQuick
import QtQuick.Layouts
import Skyvane

// One card of the catalogue dialog: a small title over its choice.
Rectangle {
    id: card

    property string title
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Tokens.navLogCardSurface
    border.color: Tokens.lightCardBorder

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Text {
            textFormat: Text.PlainText
            text: card.title
            color: Tokens.lightPageText
            font.pixelSize: Tokens.bodySize
            font.bold: true
        }
    }
}
