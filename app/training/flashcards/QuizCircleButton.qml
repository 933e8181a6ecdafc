import QtQuick
import Skyvane

// A frosted round icon button over the flash card, with its tooltip. Hovered it casts a dark
// shadow and grows; pressed it shrinks.
Item {
    id: button

    property string glyph
    property string toolTip
    property bool hovered: false
    property bool pressed: false
    signal clicked

    implicitWidth: 44
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: button.toolTip
    Accessible.onPressAction: button.clicked()
    scale: pressed ? 0.96 : hovered ? 1.05 : 1

    Behavior on scale {
        NumberAnimation {
            duration: 150
        }
    }

    Rectangle {
        anchors.fill: face
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: width / 2
        color: Tokens.shadeSoft
        opacity: button.hovered ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    GlassPanel {
        id: face
        anchors.fill: parent
        radius: width / 2

        FaIcon {
            anchors.centerIn: parent
            text: button.glyph
            color: Tokens.textPrimary
            font.pixelSize: 18
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: button.hovered = true
        onExited: {
            button.hovered = false;
            button.pressed = false;
        }
        onPressed: button.pressed = true
        onReleased: button.pressed = false
        onCanceled: button.pressed = false
        onClicked: button.clicked()
    }

    PlainToolTip {
        text: button.toolTip
        hovered: button.hovered
        pressed: button.pressed
    }
}
