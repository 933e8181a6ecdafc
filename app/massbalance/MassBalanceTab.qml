import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// One aircraft type's tab: the load form, the take-off and landing cards and the chart panel,
// in two scrolling columns (2 : 3) on a window wider than 800, else in one.
Item {
    id: tab

    required property AircraftLoadSheet sheet
    required property WeightBalanceScreenState screenState
    property bool shown: false
    readonly property bool wide: tab.Window.width > 800

    Connections {
        target: tab.sheet
        function onCustomDialogRequested() { customDialog.open() }
    }

    CustomAircraftDialog {
        id: customDialog
        sheet: tab.sheet
    }

    Component {
        id: calculator
        LoadCalculator {
            sheet: tab.sheet
        }
    }

    Component {
        id: takeoffCard
        ResultCard {
            objectName: "takeoffCard"
            title: "Takeoff"
            weightText: tab.sheet.takeoffWeightText
            cgText: tab.sheet.takeoffCgText
            weightOk: tab.sheet.takeoffWeightOk
            cgOk: tab.sheet.takeoffCgOk
            status: tab.sheet.takeoffStatus
            marked: tab.sheet.marked
        }
    }

    Component {
        id: landingCard
        ResultCard {
            objectName: "landingCard"
            title: "Landing"
            weightText: tab.sheet.landingWeightText
            cgText: tab.sheet.landingCgText
            weightOk: tab.sheet.landingWeightOk
            cgOk: tab.sheet.landingCgOk
            status: tab.sheet.landingStatus
            marked: tab.sheet.marked
        }
    }

    Component {
        id: chartPanel
        CgChartPanel {
            sheet: tab.sheet
            screenState: tab.screenState
            shown: tab.shown
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 24

        MassBalanceColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: tab.wide ? 2 : 1
            parts: tab.wide ? [calculator, takeoffCard] : [calculator, takeoffCard, landingCard, chartPanel]
            gaps: tab.wide ? [24] : [24, 16, 24]
        }

        MassBalanceColumn {
            visible: tab.wide
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 3
            parts: tab.wide ? [landingCard, chartPanel] : []
            gaps: [24]
        }
    }
}
