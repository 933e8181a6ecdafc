import QtQuick
import Skyvane

// The big white play/pause button.
Item {
    id: button

    property bool playing: false
    signal clicked

    implicitWidth: 64
    implicitHeight: 64
    Accessible.role: Accessible.Button
    Accessible.name: playing ? "Pause" : "Lecture"
    Accessible.onPressAction: clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Tokens.filledButtonPressed : Tokens.filledButton
    }

    FaIcon {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: button.playing ? 0 : 2
        text: button.playing ? "\uf04c" : "\uf04b"
        color: Tokens.textOnBright
        font.pixelSize: 24
    }

    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
