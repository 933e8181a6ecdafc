import QtQuick
import QtQuick.Layouts
import Skyvane

// The chart of a type in a white frame 600 high, and its legend.
ColumnLayout {
    id: panel

    required property AircraftLoadSheet sheet
    required property WeightBalanceScreenState screenState
    property bool shown: false

    spacing: 16

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 600
        radius: 8
        color: Tokens.lightCardSurface
        border.color: Tokens.lightCardBorder

        Item {
            id: chartArea
            anchors.fill: parent
            anchors.margins: 8

            CgChartItem {
                objectName: panel.sheet.chartKey
                anchors.fill: parent
                identity: panel.sheet.chartKey
                chart: panel.sheet.chart
            }
        }

        // The report's picture is drawn at the size of the chart shown.
        Binding {
            target: panel.screenState
            property: "chartSize"
            value: Qt.size(chartArea.width, chartArea.height)
            when: panel.shown && chartArea.width > 0 && chartArea.height > 0
        }
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 24

        Repeater {
            model: [{"label": "CG Envelope", "colour": Tokens.cgEnvelope},
                {"label": "Takeoff Point", "colour": Tokens.cgTakeoff},
                {"label": "Landing Point", "colour": Tokens.cgLanding}]

            Row {
                id: entry
                required property var modelData
                spacing: 8

                Rectangle {
                    width: 16
                    height: 16
                    radius: 8
                    color: entry.modelData.colour
                    anchors.verticalCenter: parent.verticalCenter
                }

                Text {
                    textFormat: Text.PlainText
                    text: entry.modelData.label
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.bodySize
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
