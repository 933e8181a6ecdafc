import QtQuick
import Skyvane

// The close button's colours on dark pages.
WindowButtonColors {
    mouseOver: Tokens.closeButtonHover
    mouseDown: Tokens.closeButtonPressed
    iconMouseDown: Tokens.closeButtonIconPressed
}
