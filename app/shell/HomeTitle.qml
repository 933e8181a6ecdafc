import QtQuick
import Skyvane

// "Sky", the pulsing emoji (the way to the OPMET board), "ane", and the slogan.
Column {
    id: title

    required property bool wide
    required property real pulse
    signal emojiClicked

    spacing: wide ? 16 : 10

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(row.implicitWidth, title.width)
        height: row.implicitHeight * scale
        scale: title.width > 0 && row.implicitWidth > title.width ? title.width / row.implicitWidth : 1

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 2

            Text {
                text: "Sky"
                color: "white"
                font.family: Tokens.titleFont
                font.pixelSize: title.wide ? 64 : 48
                font.bold: true
                font.letterSpacing: 1.5
                style: Text.Raised
                styleColor: "#80000000"
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "😉"
                font.pixelSize: (title.wide ? 64 : 48) * 0.9
                scale: title.pulse

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: title.emojiClicked()
                }
            }

            Text {
                text: "ane"
                color: "white"
                font.family: Tokens.titleFont
                font.pixelSize: title.wide ? 64 : 48
                font.bold: true
                font.letterSpacing: 1.5
                style: Text.Raised
                styleColor: "#80000000"
            }
        }
    }

    Text {
        width: parent.width
        text: "All You Need To Fly"
        color: Tokens.textSecondary
        font.family: Tokens.titleFont
        font.pixelSize: title.wide ? 24 : 18
        horizontalAlignment: Text.AlignHCenter
    }
}
