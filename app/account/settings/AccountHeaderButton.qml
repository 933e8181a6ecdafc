import QtQuick
import Skyvane

// An icon button of a page header, with its tooltip.
IconButton {
    id: button

    toolTipWanted: hover.hovered && button.toolTip.length > 0

    HoverHandler {
        id: hover
    }
}
