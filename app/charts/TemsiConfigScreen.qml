pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Skyvane

// The "Carte TEMSI" step: a region picker and the region's card in each tab, the chosen
// charts as chips, and the way on.
ChartStepPage {
    id: page

    // The carried wizard data.
    property var wizard

    title: "Carte TEMSI"
    tabTitles: ["TEMSI En Route", "TEMSI Basses Couches"]
    stepState: screenState

    TemsiConfigScreenState {
        id: screenState
        objectName: "temsiState"
        wizard: page.wizard
    }

    ChartTab {
        objectName: "enRouteTab"

        ChartDropDown {
            objectName: "regionPicker"
            Layout.fillWidth: true
            hint: "Select a Region"
            model: screenState.enRouteRegionNames
            chosenIndex: screenState.enRouteRegionIndex
            chosenText: screenState.enRouteRegionName
            onChosen: (index) => screenState.chooseEnRouteRegion(index)
        }

        Repeater {
            model: screenState.currentTab === 0 ? screenState.enRouteCards : []

            TemsiRegionCard {
                required property var modelData
                Layout.fillWidth: true
                region: modelData.region
                step: screenState
            }
        }
    }

    ChartTab {
        objectName: "bassesCouchesTab"

        ChartDropDown {
            objectName: "bassesCouchesPicker"
            Layout.fillWidth: true
            hint: "Select a Region"
            model: screenState.bassesCouchesRegionNames
            chosenIndex: screenState.bassesCouchesRegionIndex
            chosenText: screenState.bassesCouchesRegionName
            onChosen: (index) => screenState.chooseBassesCouchesRegion(index)
        }

        Repeater {
            model: screenState.currentTab === 1 ? screenState.bassesCouchesCards : []

            TemsiRegionCard {
                required property var modelData
                Layout.fillWidth: true
                region: modelData.region
                step: screenState
            }
        }
    }
}
