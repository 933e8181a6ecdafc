import QtQuick
import Skyvane

// "Sky", the pulsing emoji (the way to the OPMET board), "ane", and the slogan.
Column {
    id: title

    required property bool wide
    required property real pulse
    signal emojiClicked

    spacing: wide ? 16 : 10

    // The name's shadow: black at 50 %, 2 px right and down, a blur radius of 10.
    component NameShadow: LiveBlur {
        anchors.fill: parent
        anchors.margins: -24
        blurSigma: 6.27
        tint: Tokens.shade
        offset: Qt.point(2, 2)
    }

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(row.implicitWidth, title.width)
        height: row.implicitHeight * scale
        scale: title.width > 0 && row.implicitWidth > title.width ? title.width / row.implicitWidth : 1

        NameShadow {
            source: sky
        }

        NameShadow {
            source: ane
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 2

            Text {
                id: sky
                text: "Sky"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: title.wide ? 64 : 48
                font.bold: true
                font.letterSpacing: 1.5
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "titleEmoji"
                text: "😉"
                color: Tokens.textPrimary
                font.family: Tokens.emojiFont
                font.pixelSize: (title.wide ? 64 : 48) * 0.9
                scale: title.pulse

                MouseArea {
                    anchors.fill: parent
                    Accessible.role: Accessible.Button
                    Accessible.name: "OPMET"
                    Accessible.onPressAction: title.emojiClicked()
                    cursorShape: Qt.PointingHandCursor
                    onClicked: title.emojiClicked()
                }
            }

            Text {
                id: ane
                text: "ane"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: title.wide ? 64 : 48
                font.bold: true
                font.letterSpacing: 1.5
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
