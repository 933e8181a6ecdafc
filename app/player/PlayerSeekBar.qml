import QtQuick
import QtQuick.Controls
import Skyvane

// The seek bar: follows the video until dragged, follows the pointer while dragged, seeks
// on release; the position and the duration below it.
Column {
    id: bar

    property real fraction: 0
    property string positionText: "00:00"
    property string durationText: "00:00"
    // The drag value, below 0 while not dragging.
    property real dragValue: -1
    signal seekRequested(real fraction)

    spacing: 0

    Slider {
        id: slider
        objectName: "seekSlider"
        width: parent.width
        from: 0
        to: 1
        focusPolicy: Qt.NoFocus
        value: bar.dragValue >= 0 ? bar.dragValue : bar.fraction
        onMoved: bar.dragValue = value
        onPressedChanged: if (!pressed && bar.dragValue >= 0) { bar.seekRequested(bar.dragValue); bar.dragValue = -1 }
    }

    Item {
        width: parent.width
        height: positionLabel.implicitHeight

        Text {
            textFormat: Text.PlainText
            id: positionLabel
            anchors.left: parent.left
            anchors.leftMargin: 8
            text: bar.positionText
            color: Tokens.emphasisText
            font.pixelSize: Tokens.captionSize
        }

        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.rightMargin: 8
            text: bar.durationText
            color: Tokens.emphasisText
            font.pixelSize: Tokens.captionSize
        }
    }
}
