import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// One row of a drop-down's list, its name drawn as plain text; the style's own row otherwise.
MenuItem {
    id: row

    required property T.ComboBox dropDown
    required property int index
    required property string modelData

    width: row.ListView.view ? row.ListView.view.width : implicitWidth
    text: row.modelData
    Material.foreground: !row.ListView.view ? row.dropDown.Material.foreground : row.dropDown.currentIndex === row.index ? row.ListView.view.contentItem.Material.accent : row.ListView.view.contentItem.Material.foreground
    highlighted: row.dropDown.highlightedIndex === row.index
    hoverEnabled: row.dropDown.hoverEnabled

    contentItem: ControlText {
        control: row
        horizontalAlignment: Text.AlignLeft
    }
}
