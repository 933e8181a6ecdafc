import QtQuick
import Skyvane

// A round icon button of the player, with an optional tooltip.
Item {
    id: button

    property string glyph
    property string toolTip
    // What a screen reader calls the button; its tooltip unless told otherwise.
    property string accessibleName: toolTip
    property real size: 44
    property real glyphSize: 18
    // False while what the button opened (its menu) is shown: the tooltip would cover it.
    property bool toolTipAllowed: true
    signal clicked

    implicitWidth: size
    implicitHeight: size
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: if (enabled) clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Tokens.playerButtonPressed : area.containsMouse ? Tokens.playerRoundHover : Tokens.playerRoundSurface
    }

    FaIcon {
        anchors.centerIn: parent
        text: button.glyph
        color: Tokens.textPrimary
        font.pixelSize: button.glyphSize
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    PlainToolTip {
        text: button.toolTip
        hovered: area.containsMouse && button.toolTipAllowed
        pressed: area.pressed
    }
}
