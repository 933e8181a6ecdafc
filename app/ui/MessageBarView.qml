import QtQuick
import Skyvane

// Shows MessageBar's current message over the bottom of the window.
Rectangle {
    id: view

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: label.implicitHeight + 28
    color: MessageBar.color
    visible: opacity > 0
    opacity: MessageBar.visible ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 200
        }
    }

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: parent.width - 32
        text: MessageBar.text
        textFormat: Text.PlainText
        color: Tokens.textPrimary
        font.pixelSize: Tokens.bodySize
        wrapMode: Text.Wrap
    }

    MouseArea {
        anchors.fill: parent
        onClicked: MessageBar.hide()
    }
}
