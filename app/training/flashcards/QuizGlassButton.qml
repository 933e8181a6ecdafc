import QtQuick
import Skyvane

// A frosted answer button of the flash-card run: icon and bold label over a two-colour tint.
// Hovered it casts a shadow of its second colour and grows a little; pressed it shrinks.
Item {
    id: button

    property string glyph
    property string text
    property color from: Tokens.textPrimary
    property color to: Tokens.textPrimary
    property bool hovered: false
    property bool pressed: false
    signal clicked

    implicitWidth: label.implicitWidth + 48
    implicitHeight: 52
    Accessible.role: Accessible.Button
    Accessible.name: button.text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    scale: pressed ? 0.98 : hovered ? 1.01 : 1

    Behavior on scale {
        NumberAnimation {
            duration: 150
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        anchors.fill: face
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        radius: face.radius
        color: Tokens.withAlpha(button.to, 0.35)
        opacity: button.hovered ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
    }

    GlassPanel {
        id: face
        anchors.fill: parent
        radius: 16
        gradientStart: Tokens.withAlpha(button.from, 0.25)
        gradientEnd: Tokens.withAlpha(button.to, 0.18)
        borderColor: Tokens.withAlpha(button.to, 0.45)

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 10

            FaIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: button.glyph
                color: Tokens.textPrimary
                font.pixelSize: 18
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.bold: true
                font.pixelSize: Tokens.buttonTextSize
            }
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
}
