import QtQuick
import Skyvane

// The six colours of a title-bar button.
QtObject {
    property color normal: "transparent"
    property color mouseOver: Tokens.windowButtonHover
    property color mouseDown: Tokens.windowButtonPressed
    property color iconNormal: Tokens.windowButtonIcon
    property color iconMouseOver: Tokens.textPrimary
    property color iconMouseDown: Tokens.textPrimary
}
