import QtQuick
import Skyvane

// A filter chip: a rounded pill that turns on and off; on, it shows a check mark on a red tint.
Rectangle {
    id: chip

    property string text
    property bool checked: false
    signal toggled

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 32
    radius: 16
    color: checked ? (area.containsMouse ? Tokens.filterChipCheckedHover : Tokens.filterChipChecked) : (area.containsMouse ? Tokens.hoverTint : Tokens.chipSurface)
    border.color: checked ? Tokens.dangerForeground : Tokens.glassBorder
    Accessible.role: Accessible.CheckBox
    Accessible.name: chip.text
    Accessible.checkable: true
    Accessible.checked: chip.checked
    Accessible.onToggleAction: chip.toggle()
    Accessible.onPressAction: chip.toggle()

    function toggle() {
        checked = !checked;
        toggled();
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        FaIcon {
            objectName: "checkMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.checked
            text: "\uf00c"
            color: Tokens.textPrimary
            font.pixelSize: 12
        }

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.labelSize
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.toggle()
    }
}
