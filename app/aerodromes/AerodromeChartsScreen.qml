pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The charts of one aerodrome, by category, each file a button that opens it in the viewer.
BackgroundContainer {
    id: page

    required property var aerodrome

    AerodromeChartsScreenState {
        id: screenState
        objectName: "charts"
        aerodrome: page.aerodrome
    }

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: screenState.name
    }

    Text {
        anchors.centerIn: list
        visible: screenState.categories.count === 0
        text: "No charts available for this aerodrome."
        color: Tokens.textSecondary
        font.pixelSize: Tokens.bodyLargeSize
    }

    // The whole page scrolls under the wheel; the charts stand in a centred column at most 1000
    // wide, with room for a button under the pointer to grow.
    ListView {
        id: list
        objectName: "categoryList"
        readonly property real column: Math.min(1000, width - 2 * Math.ceil(420 * (Tokens.hoverGrowth - 1) / 2 + 1))

        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topMargin: 16
        bottomMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screenState.categories
        delegate: Column {
            id: category

            required property int index
            required property string title
            required property var charts

            objectName: "category:" + title
            x: (list.width - list.column) / 2
            width: list.column
            bottomPadding: 24
            spacing: 16

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: category.title
                color: Tokens.textPrimary
                font.pixelSize: 20
                font.bold: true
                wrapMode: Text.Wrap
            }

            Grid {
                width: parent.width
                columns: Math.max(1, Math.floor((width + 16) / 436))
                columnSpacing: 16
                rowSpacing: 12

                Repeater {
                    model: category.charts
                    delegate: AerodromeChartButton {
                        required property var modelData
                        label: modelData.label
                        key: modelData.key
                        charts: screenState
                    }
                }
            }
        }
    }
}
