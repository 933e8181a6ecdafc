import QtQuick
import QtQuick.Controls.Material

// A tool tip drawn as plain text, where the style's own draws markup: the kit's tool tip for a
// text that is not one of the program's own fixed texts. It opens half a second after the
// pointer came over its owner (`hovered`), goes when the owner is pressed (`pressed`) and stays
// away until the pointer has left, so it never covers what the press opened.
ToolTip {
    id: tip

    property bool hovered: false
    property bool pressed: false
    property bool putAway: false
    // Shown, or about to be once the delay has passed.
    readonly property bool wanted: hovered && !putAway && text.length > 0

    delay: 500
    visible: wanted
    onPressedChanged: if (pressed) putAway = true
    onHoveredChanged: if (!hovered) putAway = false

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
    }
}
