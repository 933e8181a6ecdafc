import QtQuick
import Skyvane

// A rounded button of the training pages: an icon and a label.
Rectangle {
    id: button

    property string glyph
    property string text
    property color tint: Tokens.textPrimary
    property bool filled: false
    // Filled with the full tint and labelled in black.
    property bool solid: false
    // The room at each side of the icon and label.
    property int sidePadding: 16
    signal clicked

    implicitWidth: row.implicitWidth + 2 * sidePadding
    implicitHeight: 44
    radius: 12
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: button.text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    color: solid ? (area.pressed ? Qt.darker(tint, 1.2) : area.containsMouse ? Qt.lighter(tint, 1.1) : tint)
         : filled ? Tokens.withAlpha(tint, area.pressed ? 0.55 : area.containsMouse ? 0.45 : 0.35)
                  : (area.pressed ? Tokens.pressedTint : area.containsMouse ? Tokens.hoverTint : "transparent")
    border.color: Tokens.withAlpha(tint, 0.7)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        FaIcon {
            visible: button.glyph.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: button.glyph
            color: button.solid ? Tokens.textOnBright : button.tint
            font.pixelSize: 15
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.solid ? Tokens.textOnBright : Tokens.textPrimary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodySize
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
