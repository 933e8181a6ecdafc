import QtQuick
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
        color: Tokens.textPrimary
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }

    PlayerOutlineButton {
        objectName: "openUrlButton"
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: "\uf0c1"
        label: "Open URL"
        onClicked: empty.openUrl()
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
