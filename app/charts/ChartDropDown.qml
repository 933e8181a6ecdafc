import QtQuick
import QtQuick.Controls.Material

// A drop-down of names on a light page: the chosen name, or the hint while none is chosen.
// The choice belongs to the screen's state; `chosen` reports the row picked.
ComboBox {
    id: box

    property string hint
    property string chosenText
    property int chosenIndex: -1
    signal chosen(int index)

    implicitHeight: 52
    displayText: box.chosenText !== "" ? box.chosenText : box.hint
    Material.theme: Material.Light
    Material.accent: "#1976D2"
    onActivated: (index) => box.chosen(index)

    background: Rectangle {
        radius: 10
        color: "white"
        border.color: box.activeFocus ? "#1976D2" : "#DADCE0"
    }

    // The state's choice wins over the box's own.
    Binding {
        target: box
        property: "currentIndex"
        value: box.chosenIndex
    }
}
