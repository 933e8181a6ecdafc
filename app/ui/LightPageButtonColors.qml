import QtQuick
import Skyvane

// Minimise and maximise on light pages: dark icons.
WindowButtonColors {
    mouseOver: Tokens.lightWindowButtonHover
    mouseDown: Tokens.lightWindowButtonPressed
    iconNormal: Tokens.lightPageIcon
    iconMouseOver: Tokens.textOnBright
    iconMouseDown: Tokens.textOnBright
}
