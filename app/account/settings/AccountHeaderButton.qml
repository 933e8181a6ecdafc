import QtQuick
import QtQuick.Controls.Material
import Skyvane

// An icon button of a page header, with its tooltip.
IconButton {
    id: button

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered && button.toolTip.length > 0
    ToolTip.text: button.toolTip
    ToolTip.delay: 500
}
