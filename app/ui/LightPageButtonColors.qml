import QtQuick

// Minimise and maximise on light pages: dark icons.
WindowButtonColors {
    mouseOver: "#1F000000"
    mouseDown: "#42000000"
    iconNormal: "#DE000000"
    iconMouseOver: "black"
    iconMouseDown: "black"
}
