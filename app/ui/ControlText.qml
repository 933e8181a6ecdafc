import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// The text of a button, tab or list row drawn as plain text: the kit's way for a control whose
// text is not one of the program's own fixed texts, since the style's own label draws markup.
// Given as the control's contentItem; laid out and coloured as the style's label.
Text {
    required property T.AbstractButton control

    text: control.text
    font: control.font
    // The style's colours come down from the control, this text's parent.
    color: control.enabled ? Material.foreground : Material.hintTextColor
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
}
