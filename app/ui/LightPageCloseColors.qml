import QtQuick
import Skyvane

// The close button on light pages: a dark icon that turns white on red.
WindowButtonColors {
    mouseOver: "#FFE57373"
    mouseDown: "#FFD32F2F"
    iconNormal: Tokens.lightPageIcon
    iconMouseOver: "white"
    iconMouseDown: "white"
}
