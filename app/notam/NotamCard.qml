import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// One NOTAM found: its check box, the location and title, the classification and the first two
// lines of its text. A tap beside the check box opens the whole text.
Rectangle {
    id: card

    required property int index
    required property string icaoLocation
    required property string title
    required property string classification
    required property string text
    required property bool selected
    signal toggled
    signal opened

    objectName: "card:" + card.title
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: area.containsMouse ? Tokens.lightCardHover : Tokens.lightCardSurface
    border.color: card.selected ? Tokens.briefingAccent : Tokens.lightCardBorder

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.opened()
    }

    RowLayout {
        id: row
        x: 8
        y: 12
        width: card.width - 24
        spacing: 4

        CheckBox {
            objectName: "cardBox"
            Accessible.name: "Include " + card.title
            Layout.alignment: Qt.AlignTop
            checkable: false
            checked: card.selected
            onClicked: card.toggled()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Row {
                Layout.fillWidth: true

                Text {
                    textFormat: Text.PlainText
                    text: card.icaoLocation + " - "
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.itemSize
                }

                Text {
                    textFormat: Text.PlainText
                    text: card.title
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.itemSize
                    font.bold: true
                }
            }

            Text {
                textFormat: Text.PlainText
                text: card.classification
                color: Tokens.lightPageText
                font.pixelSize: Tokens.labelSize
                font.italic: true
            }

            Text {
                textFormat: Text.PlainText
                objectName: "cardText"
                Layout.fillWidth: true
                text: card.text
                color: Tokens.lightPageSecondaryText
                font.pixelSize: Tokens.bodySize
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
