import QtQuick
import QtQuick.Controls
import Skyvane

// The player's menus and submenus: a dark rounded panel.
Menu {
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    background: Rectangle {
        implicitWidth: 200
        radius: 12
        color: Tokens.playerMenuSurface
        border.color: Tokens.glassBorder
        border.width: 1
    }
}
