import QtQuick
import QtQuick.Controls.Material

// The style's drop-down, its list's names drawn as plain text.
ComboBox {
    id: box

    delegate: DropDownRow {
        dropDown: box // qmllint disable unqualified
    }
}
