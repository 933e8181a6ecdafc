import QtQuick
import Skyvane

// One chosen chart: its label in dark blue on a light blue chip, with a delete mark.
Rectangle {
    id: chip

    property string text
    signal removed

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 34
    radius: height / 2
    color: Tokens.lightChip
    border.color: Tokens.lightChipBorder

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: Tokens.lightChipText
            font.pixelSize: Tokens.bodySize
            font.weight: Font.Medium
        }

        FaIcon {
            objectName: "chipDelete"
            Accessible.ignored: false
            Accessible.role: Accessible.Button
            Accessible.name: "Remove " + chip.text
            Accessible.onPressAction: chip.removed()
            anchors.verticalCenter: parent.verticalCenter
            text: "\uf057"
            color: deleteArea.containsMouse ? Tokens.lightChipText : Tokens.lightChipRemove
            font.pixelSize: 16

            MouseArea {
                id: deleteArea
                anchors.fill: parent
                anchors.margins: -6
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: chip.removed()
            }
        }
    }
}
