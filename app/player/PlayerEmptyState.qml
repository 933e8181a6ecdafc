import QtQuick
import QtQuick.Controls
import Skyvane

// What the player shows before any video: an invitation to open one by address.
Column {
    id: empty

    signal openUrl

    spacing: 14

    FaIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "\uf03d"
        color: Tokens.textSecondary
        font.pixelSize: 72
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Open a video to start"
        color: "white"
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }

    Button {
        id: openButton
        objectName: "openUrlButton"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        focusPolicy: Qt.NoFocus
        onClicked: empty.openUrl()
        contentItem: Row {
            spacing: 8

            FaIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: "\uf0c1"
                color: "white"
                font.pixelSize: 14
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Open URL"
                color: "white"
                font.pixelSize: Tokens.bodySize
                font.weight: Font.DemiBold
            }
        }
        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: openButton.down ? Tokens.pressedTint : "transparent"
            border.color: "#99FFFFFF"
            border.width: 1
        }
    }

    Text {
        width: Math.min(implicitWidth, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Shortcuts: Space/K Play-Pause • J/L ±5s • F Fullscreen • M Mute • +/- Speed"
        color: Tokens.textTertiary
        font.pixelSize: Tokens.captionSize
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }
}
