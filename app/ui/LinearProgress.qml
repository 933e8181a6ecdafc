import QtQuick
import Skyvane

// An indeterminate progress bar: a segment that runs along a rounded track.
Item {
    id: progress

    property color color: Tokens.accent
    property color trackColor: Tokens.progressTrackDark
    property real radius: 4

    implicitHeight: 6
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: progress.radius
        color: progress.trackColor
    }

    Rectangle {
        id: segment
        width: progress.width * 0.35
        height: parent.height
        radius: progress.radius
        color: progress.color

        NumberAnimation on x {
            from: -segment.width
            to: progress.width
            duration: 1500
            loops: Animation.Infinite
            running: progress.visible
            easing.type: Easing.InOutCubic
        }
    }
}
