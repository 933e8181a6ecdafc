import QtQuick

// The close button on light pages: a dark icon that turns white on red.
WindowButtonColors {
    mouseOver: "#FFE57373"
    mouseDown: "#FFD32F2F"
    iconNormal: "#DE000000"
    iconMouseOver: "white"
    iconMouseDown: "white"
}
