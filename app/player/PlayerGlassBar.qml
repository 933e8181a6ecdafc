import QtQuick
import Skyvane

// The player's translucent rounded panel.
Rectangle {
    id: bar

    default property alias content: inner.data
    property real padding: 12

    radius: 16
    border.color: Tokens.glassBorder
    border.width: 1
    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop {
            position: 0
            color: Tokens.playerBarTop
        }
        GradientStop {
            position: 1
            color: Tokens.playerBarBottom
        }
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: bar.padding
    }
}
