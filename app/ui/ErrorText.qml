import QtQuick
import Skyvane

// An error line in light red on a dark backing of its own, which hugs the text: it reads over
// any glass, dialog or background picture.
Text {
    id: line

    textFormat: Text.PlainText
    color: Tokens.errorText
    font.pixelSize: Tokens.bodySize
    wrapMode: Text.Wrap
    leftPadding: 6
    rightPadding: 6
    topPadding: 2
    bottomPadding: 2

    Rectangle {
        z: -1
        x: line.effectiveHorizontalAlignment === Text.AlignHCenter ? (line.width - line.contentWidth) / 2 - line.leftPadding : line.effectiveHorizontalAlignment === Text.AlignRight ? line.width - line.contentWidth - line.leftPadding - line.rightPadding : 0
        width: Math.min(line.width, line.contentWidth + line.leftPadding + line.rightPadding)
        height: line.height
        radius: 6
        color: Tokens.errorBacking
    }
}
