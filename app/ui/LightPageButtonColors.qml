import QtQuick
import Skyvane

// Minimise and maximise on light pages: dark icons.
WindowButtonColors {
    mouseOver: "#1F000000"
    mouseDown: "#42000000"
    iconNormal: Tokens.lightPageIcon
    iconMouseOver: "black"
    iconMouseDown: "black"
}
