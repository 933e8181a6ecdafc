import QtQuick
import Skyvane

// A closed padlock drawn in outline, as large as a glyph of the icon font at `size`.
Item {
    id: lock

    property color color: Tokens.textPrimary
    property real size: 16
    readonly property real stroke: Math.max(1.5, size / 10)
    readonly property real shackleWidth: size * 0.5
    readonly property real bodyTop: size * 0.42

    implicitWidth: size
    implicitHeight: size

    // The shackle: the top half of a ring, and its two legs down to the body.
    Item {
        x: (lock.size - lock.shackleWidth) / 2
        width: lock.shackleWidth
        height: lock.shackleWidth / 2
        clip: true

        Rectangle {
            width: parent.width
            height: parent.width
            radius: width / 2
            color: "transparent"
            border.color: lock.color
            border.width: lock.stroke
        }
    }

    Rectangle {
        x: (lock.size - lock.shackleWidth) / 2
        y: lock.shackleWidth / 2 - 0.5
        width: lock.stroke
        height: lock.bodyTop - lock.shackleWidth / 2 + 1
        color: lock.color
    }

    Rectangle {
        x: (lock.size + lock.shackleWidth) / 2 - lock.stroke
        y: lock.shackleWidth / 2 - 0.5
        width: lock.stroke
        height: lock.bodyTop - lock.shackleWidth / 2 + 1
        color: lock.color
    }

    Rectangle {
        x: lock.size * 0.12
        y: lock.bodyTop
        width: lock.size * 0.76
        height: lock.size - lock.bodyTop
        radius: lock.stroke
        color: "transparent"
        border.color: lock.color
        border.width: lock.stroke
    }

    // The keyhole.
    Rectangle {
        width: lock.size * 0.18
        height: width
        radius: width / 2
        x: (lock.size - width) / 2
        y: lock.bodyTop + (lock.size - lock.bodyTop - height) / 2
        color: lock.color
    }
}
