import QtQuick
import Skyvane

// A translucent card with rounded corners and a light border; its children are stacked.
Rectangle {
    id: card

    default property alias content: column.data

    implicitHeight: column.implicitHeight
    radius: 16
    color: Tokens.settingsSurface
    border.color: Tokens.glassBorder
    border.width: 1

    Column {
        id: column
        width: card.width
    }
}
