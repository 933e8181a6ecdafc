import QtQuick
import Skyvane

// The "Volume" submenu: four levels, the one matching the current volume checked.
PlayerMenu {
    id: menu

    property int percent: 0
    signal volumeChosen(real volume)

    title: "Volume"

    PlayerMenuItem {
        objectName: "volume-25"
        text: "Volume 25%"
        marked: menu.percent === 25
        onTriggered: menu.volumeChosen(0.25)
    }
    PlayerMenuItem {
        objectName: "volume-50"
        text: "Volume 50%"
        marked: menu.percent === 50
        onTriggered: menu.volumeChosen(0.5)
    }
    PlayerMenuItem {
        objectName: "volume-75"
        text: "Volume 75%"
        marked: menu.percent === 75
        onTriggered: menu.volumeChosen(0.75)
    }
    PlayerMenuItem {
        objectName: "volume-100"
        text: "Volume 100%"
        marked: menu.percent === 100
        onTriggered: menu.volumeChosen(1.0)
    }
}
