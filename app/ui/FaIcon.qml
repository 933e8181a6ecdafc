import QtQuick

// A glyph of the icon font, given by code point; solid unless `regular` is set.
Text {
    textFormat: Text.PlainText
    property bool regular: false

    font.family: "Font Awesome 6 Free"
    font.styleName: regular ? "Regular" : "Solid"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // A glyph says nothing to a screen reader; the control around it carries the name.
    Accessible.ignored: true
}
