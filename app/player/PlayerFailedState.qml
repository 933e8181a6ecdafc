import QtQuick
import Skyvane

// What the player shows when a video could not be opened, retries included: why, and a retry.
Column {
    id: failed

    property string text

    signal retry

    spacing: 14

    FaIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "\uf071"
        color: Tokens.textSecondary
        font.pixelSize: 56
    }

    Text {
        objectName: "failureText"
        width: Math.min(implicitWidth, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        text: failed.text
        textFormat: Text.PlainText
        color: Tokens.textPrimary
        font.pixelSize: 18
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    PlayerOutlineButton {
        objectName: "retryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: "\uf01e"
        label: "Retry"
        onClicked: failed.retry()
    }
}
