import QtQuick
import Skyvane

// The close button on light pages: a dark icon that turns white on red.
WindowButtonColors {
    mouseOver: Tokens.lightCloseButtonHover
    mouseDown: Tokens.lightCloseButtonPressed
    iconNormal: Tokens.lightPageIcon
    iconMouseOver: Tokens.textPrimary
    iconMouseDown: Tokens.textPrimary
}
