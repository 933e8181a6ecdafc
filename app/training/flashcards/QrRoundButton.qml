import QtQuick
import Skyvane

// A small round icon button of the card-count panel; disabled it is drawn dimmed and ignores
// taps.
Rectangle {
    id: button

    property string glyph
    signal clicked

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (button.enabled) button.clicked()
    radius: width / 2
    color: Tokens.glassTint(!enabled ? 0.05 : area.pressed ? 0.24 : area.containsMouse ? 0.18 : 0.12)
    border.color: Tokens.glassTint(enabled ? 0.35 : 0.12)

    Behavior on color {
        ColorAnimation {
            duration: 150
        }
    }
    Behavior on border.color {
        ColorAnimation {
            duration: 150
        }
    }

    FaIcon {
        anchors.centerIn: parent
        text: button.glyph
        color: Tokens.textPrimary
        opacity: button.enabled ? 1 : 0.4
        font.pixelSize: 16

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
