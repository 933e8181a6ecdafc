import QtQuick
import Skyvane
import Skyvane.Player

// Over the finished video: the page blurred and darkened, a card announcing the next video
// with the countdown ring, "Cancel" and "Play now".
Item {
    id: overlay

    property Item source: null
    property int secondsLeft: 0
    property real ringProgress: 0
    property string label: "Next"
    signal cancel
    signal playNow

    LiveBlur {
        objectName: "countdownBlur"
        anchors.fill: parent
        visible: overlay.source !== null
        source: overlay.source
        blurSigma: 2.5
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.shadeSoft
    }

    // The page beneath takes no pointer input while the card is shown.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 32)
        spacing: 14

        Item {
            width: parent.width
            height: width * 9 / 16

            // Soft shadow: widening translucent outlines under the card.
            Repeater {
                model: 4

                Rectangle {
                    required property int index
                    anchors.fill: parent
                    anchors.margins: -(index + 1) * 3
                    anchors.topMargin: -(index + 1) * 3 + 6
                    radius: 16 + (index + 1) * 3
                    color: "transparent"
                    border.color: Tokens.countdownRing
                    border.width: 3
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 16
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: Tokens.countdownCardTop
                    }
                    GradientStop {
                        position: 1
                        color: Tokens.countdownCardBottom
                    }
                }
            }

            FaIcon {
                anchors.centerIn: parent
                text: "\uf144"
                color: Tokens.countdownIcon
                font.pixelSize: 72
            }

            Item {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 14
                anchors.rightMargin: 14
                width: 64
                height: 64

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Tokens.countdownDial
                }

                CountdownRingPainter {
                    anchors.fill: parent
                    progress: overlay.ringProgress
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "countdownSeconds"
                    anchors.centerIn: parent
                    text: overlay.secondsLeft
                    color: Tokens.textPrimary
                    font.pixelSize: 22
                    font.bold: true
                }
            }
        }

        PlayerGlassBar {
            width: parent.width
            implicitHeight: cardColumn.implicitHeight + 2 * padding

            Column {
                id: cardColumn
                width: parent.width
                spacing: 10

                Text {
                    textFormat: Text.PlainText
                    objectName: "nextLabel"
                    width: parent.width
                    text: overlay.label
                    color: Tokens.textPrimary
                    font.pixelSize: Tokens.bodyLargeSize
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Row {
                    width: parent.width
                    spacing: 12

                    PlayerActionButton {
                        objectName: "countdownCancel"
                        width: (parent.width - 12) / 2
                        glyph: "\uf00d"
                        label: "Cancel"
                        onClicked: overlay.cancel()
                    }

                    PlayerActionButton {
                        objectName: "countdownPlayNow"
                        width: (parent.width - 12) / 2
                        glyph: "\uf04b"
                        label: "Play now"
                        filled: true
                        onClicked: overlay.playNow()
                    }
                }
            }
        }
    }
}
