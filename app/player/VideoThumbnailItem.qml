import QtQuick
import Skyvane

// A video tile: the video poster over the title, a little larger under the pointer.
Item {
    id: tile

    property string title
    signal tapped

    scale: area.containsMouse ? 1.05 : 1

    Behavior on scale {
        NumberAnimation {
            duration: 200
        }
    }

    Image {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: strip.top
        anchors.bottomMargin: 8
        source: "qrc:/assets/video poster.png"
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
        anchors.leftMargin: 4
        anchors.rightMargin: 4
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
        Accessible.role: Accessible.Button
        Accessible.name: tile.title
        Accessible.onPressAction: tile.tapped()
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
