import QtQuick

// The close button's colours on dark pages.
WindowButtonColors {
    mouseOver: "#44D32F2F"
    mouseDown: "#66B71C1C"
    iconMouseDown: "lightgrey"
}
