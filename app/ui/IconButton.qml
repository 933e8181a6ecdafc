import QtQuick
import Skyvane

// A round button holding one icon-font glyph, with its tooltip under the pointer.
Item {
    id: button

    property string glyph
    property bool regular: false
    property color color: Tokens.textPrimary
    property real size: 20
    property string toolTip
    // What a screen reader calls the button; its tooltip unless told otherwise.
    property string accessibleName: toolTip
    // Whether the pointer is over the button, for its tooltip.
    property bool toolTipWanted: toolTip.length > 0 && area.containsMouse
    signal clicked

    implicitWidth: 44
    implicitHeight: 44
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: if (enabled) clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Tokens.iconPressed : area.containsMouse ? Tokens.iconHover : "transparent"
    }

    FaIcon {
        anchors.centerIn: parent
        text: button.glyph
        regular: button.regular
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

    PlainToolTip {
        text: button.toolTip
        hovered: button.toolTipWanted
        pressed: area.pressed
    }
}
