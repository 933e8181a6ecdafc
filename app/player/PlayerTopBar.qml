import QtQuick
import Skyvane

// The player's top bar: a back arrow and the title of the video.
PlayerGlassBar {
    id: bar

    property string title
    signal back

    padding: 6
    implicitHeight: 56

    PlayerRoundButton {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\uf060"
        toolTip: "Back"
        onClicked: bar.back()
    }

    Text {
        textFormat: Text.PlainText
        anchors.left: backButton.right
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: backButton.width + 8
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        color: Tokens.textPrimary
        font.pixelSize: 17
        font.bold: true
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
    }
}
