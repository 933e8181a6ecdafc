import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// One aircraft type's tab: the load form and the take-off card, the landing card and the chart
// panel; side by side (2 : 3) on a window wider than 800, else one under the other.
Flickable {
    id: tab

    required property AircraftLoadSheet sheet
    required property WeightBalanceScreenState screenState
    property bool shown: false
    readonly property bool wide: tab.Window.width > 800

    contentWidth: width
    contentHeight: grid.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.vertical: ScrollBar {}

    Connections {
        target: tab.sheet
        function onCustomDialogRequested() { customDialog.open() }
    }

    CustomAircraftDialog {
        id: customDialog
        sheet: tab.sheet
    }

    GridLayout {
        id: grid
        x: 16
        y: 16
        width: tab.width - 32
        columns: tab.wide ? 2 : 1
        columnSpacing: 24
        rowSpacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.alignment: Qt.AlignTop
            spacing: 24

            LoadCalculator {
                Layout.fillWidth: true
                sheet: tab.sheet
            }

            ResultCard {
                objectName: "takeoffCard"
                Layout.fillWidth: true
                title: "Takeoff"
                weightText: tab.sheet.takeoffWeightText
                cgText: tab.sheet.takeoffCgText
                weightOk: tab.sheet.takeoffWeightOk
                cgOk: tab.sheet.takeoffCgOk
                status: tab.sheet.takeoffStatus
                marked: tab.sheet.marked
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.alignment: Qt.AlignTop
            spacing: 24

            ResultCard {
                objectName: "landingCard"
                Layout.fillWidth: true
                title: "Landing"
                weightText: tab.sheet.landingWeightText
                cgText: tab.sheet.landingCgText
                weightOk: tab.sheet.landingWeightOk
                cgOk: tab.sheet.landingCgOk
                status: tab.sheet.landingStatus
                marked: tab.sheet.marked
            }

            CgChartPanel {
                Layout.fillWidth: true
                sheet: tab.sheet
                screenState: tab.screenState
                shown: tab.shown
            }
        }
    }
}
