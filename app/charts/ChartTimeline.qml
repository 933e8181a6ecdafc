pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Skyvane

// The time line of a chart card in a bordered box: previous arrow, the time labels (the
// current one bold in the accent colour) in a row that scrolls sideways, next arrow.
Rectangle {
    id: line

    required property ChartCardState card

    implicitHeight: 52
    radius: 10
    color: Tokens.lightCardSurface
    border.color: Tokens.lightOutline

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 4

        ChartArrowButton {
            objectName: "previousTime"
            accessibleName: "Previous time"
            glyph: "\uf053"
            enabled: line.card.canGoBack
            onClicked: line.card.navigateTime(-1)
        }

        Flickable {
            id: strip
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: labels.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: labels
                x: Math.max(0, (strip.width - width) / 2)
                height: strip.height
                spacing: 4

                Repeater {
                    model: line.card.timeLabels

                    Item {
                        id: label
                        required property string modelData
                        required property int index
                        readonly property bool current: line.card.currentIndex === label.index
                        objectName: "time:" + label.modelData
                        width: labelText.implicitWidth + 20
                        height: label.parent ? label.parent.height : 0

                        Text {
                            textFormat: Text.PlainText
                            id: labelText
                            anchors.centerIn: parent
                            text: label.modelData
                            color: label.current ? Tokens.briefingAccent : Tokens.lightPageHintText
                            font.pixelSize: Tokens.itemSize
                            font.bold: label.current
                        }

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: line.card.selectTime(label.index)
                        }
                    }
                }
            }
        }

        ChartArrowButton {
            objectName: "nextTime"
            accessibleName: "Next time"
            glyph: "\uf054"
            enabled: line.card.canGoForward
            onClicked: line.card.navigateTime(1)
        }
    }
}
