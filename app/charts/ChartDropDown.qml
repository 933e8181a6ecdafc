import QtQuick
import QtQuick.Controls.Material
import Skyvane

// A drop-down of names on a light page: the chosen name, or the hint while none is chosen.
// The choice belongs to the screen's state; `chosen` reports the row picked.
ComboBox {
    id: box

    property string hint
    // What a screen reader calls the drop-down; the chosen name is its value.
    property string accessibleName: hint
    property string chosenText
    property int chosenIndex: -1
    signal chosen(int index)

    implicitHeight: 52
    displayText: box.chosenText !== "" ? box.chosenText : box.hint
    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent
    onActivated: (index) => box.chosen(index)
    Accessible.name: box.accessibleName

    background: Rectangle {
        radius: 10
        color: Tokens.lightCardSurface
        border.color: box.activeFocus ? Tokens.briefingAccent : Tokens.lightOutline
    }

    delegate: DropDownRow {
        dropDown: box // qmllint disable unqualified
    }

    // The list lies in the window's layer of popups, dark like the window: it is given the
    // box's light colours.
    popup.background: Rectangle {
        radius: 2
        color: box.Material.dialogColor
        border.color: Tokens.lightOutline
    }

    // The state's choice wins over the box's own.
    Binding {
        target: box
        property: "currentIndex"
        value: box.chosenIndex
    }
}
