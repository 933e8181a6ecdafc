import QtQuick
import Skyvane

// A direction of the catalogue dialog: blue 2-pixel outline and bold while chosen, grey
// 1-pixel outline otherwise.
Rectangle {
    id: chip

    property string text
    property bool chosen: false
    signal clicked

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 34
    radius: height / 2
    color: chip.chosen ? Tokens.lightChip : Tokens.lightCardSurface
    border.width: chip.chosen ? 2 : 1
    border.color: chip.chosen ? Tokens.briefingAccent : Tokens.lightChipOutline

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: chip.text
        color: chip.chosen ? Tokens.briefingAccent : Tokens.lightPageText
        font.pixelSize: Tokens.bodySize
        font.bold: chip.chosen
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.RadioButton
        Accessible.name: chip.text
        Accessible.checkable: true
        Accessible.checked: chip.chosen
        Accessible.onPressAction: chip.clicked()
        onClicked: chip.clicked()
    }
}
