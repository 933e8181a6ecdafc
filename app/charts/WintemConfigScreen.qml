pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Skyvane

// The "Carte WINTEM" step: area and level pickers in the en-route tab, a level picker in the
// Morocco tab, the card of the chosen level, the chosen charts as chips, and the way on.
ChartStepPage {
    id: page

    // The carried wizard data.
    property var wizard

    title: "Carte WINTEM"
    tabTitles: ["Wintem En Route", "Wintem Maroc"]
    stepState: screenState
    forwardColor: screenState.isLast ? Tokens.finishAccent : Tokens.briefingAccent

    WintemConfigScreenState {
        id: screenState
        objectName: "wintemState"
        wizard: page.wizard
    }

    ChartTab {
        objectName: "enRouteTab"

        BusyRing {
            Layout.alignment: Qt.AlignHCenter
            visible: !screenState.enRouteLoaded
            running: visible
        }

        ChartDropDown {
            objectName: "areaPicker"
            Layout.fillWidth: true
            visible: screenState.enRouteLoaded
            hint: "Select an Area"
            model: screenState.areaNames
            chosenIndex: screenState.selectedAreaIndex
            chosenText: screenState.selectedAreaName
            onChosen: (index) => screenState.chooseArea(index)
        }

        ChartDropDown {
            objectName: "levelPicker"
            Layout.fillWidth: true
            visible: screenState.selectedAreaIndex >= 0
            hint: "Select a Flight Level"
            model: screenState.levelLabels
            chosenIndex: screenState.selectedLevelIndex
            chosenText: screenState.selectedLevelLabel
            onChosen: (index) => screenState.chooseLevel(index)
        }

        Repeater {
            model: screenState.currentTab === 0 ? screenState.enRouteCards : []

            WintemChartCard {
                required property var modelData
                Layout.fillWidth: true
                level: modelData.level
                national: modelData.national
                step: screenState
            }
        }
    }

    ChartTab {
        objectName: "marocTab"

        Text {
            Layout.fillWidth: true
            visible: !screenState.marocAvailable
            text: "No charts available."
            color: Tokens.lightPageSecondaryText
            font.pixelSize: Tokens.bodyLargeSize
            horizontalAlignment: Text.AlignHCenter
        }

        ChartDropDown {
            objectName: "marocLevelPicker"
            Layout.fillWidth: true
            visible: screenState.marocAvailable
            hint: "Select a Flight Level"
            model: screenState.marocLevelLabels
            chosenIndex: screenState.selectedMarocLevelIndex
            chosenText: screenState.selectedMarocLevelLabel
            onChosen: (index) => screenState.chooseMarocLevel(index)
        }

        Repeater {
            model: screenState.currentTab === 1 ? screenState.marocCards : []

            WintemChartCard {
                required property var modelData
                Layout.fillWidth: true
                level: modelData.level
                national: modelData.national
                step: screenState
            }
        }
    }
}
