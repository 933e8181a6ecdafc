import QtQuick
import QtQuick.Controls.Material

// A tool tip drawn as plain text, where the style's own draws markup: the kit's tool tip for a
// text that is not one of the program's own fixed texts. It opens half a second after it is
// asked to, as the attached ones did.
ToolTip {
    id: tip

    delay: 500

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
    }
}
