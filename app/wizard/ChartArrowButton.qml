import QtQuick
import Skyvane

// A round button with one dark glyph, for the light wizard pages; faded while disabled.
Item {
    id: button

    property string glyph
    property color color: Tokens.lightPageArrow
    property real size: 16
    // What a screen reader calls the button.
    property string accessibleName
    signal clicked

    implicitWidth: 40
    implicitHeight: 40
    opacity: enabled ? 1 : 0.3
    Accessible.role: Accessible.Button
    Accessible.name: button.accessibleName
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Tokens.lightPressedTint : area.containsMouse ? Tokens.lightHoverTint : "transparent"
    }

    FaIcon {
        anchors.centerIn: parent
        text: button.glyph
        color: button.color
        font.pixelSize: button.size
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
