import QtQuick
import Skyvane

// A document tile: the PDF poster over the title, a little larger under the pointer.
Item {
    id: tile

    property string title
    property real titleMargin: 4
    property int hoverDuration: 200
    signal tapped

    width: 160
    height: 220
    scale: area.containsMouse ? 1.05 : 1

    Behavior on scale {
        NumberAnimation {
            duration: tile.hoverDuration
        }
    }

    Image {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: strip.top
        anchors.bottomMargin: 8
        source: "qrc:/assets/pdf poster.png"
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
    }

    Text {
        textFormat: Text.PlainText
        id: strip
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: tile.titleMargin
        anchors.rightMargin: tile.titleMargin
        height: 40
        text: tile.title
        color: Tokens.textPrimary
        font.family: Tokens.bodyFont
        font.bold: true
        font.pixelSize: Tokens.bodySize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
