import QtQuick
import Skyvane

// The "Speed" submenu: one entry per playback speed, the current one checked.
PlayerMenu {
    id: menu

    property real speed: 1
    signal speedChosen(real speed)

    title: "Speed"

    PlayerMenuItem {
        objectName: "speed-0.5x"
        text: "0.5x"
        marked: menu.speed === 0.5
        onTriggered: menu.speedChosen(0.5)
    }
    PlayerMenuItem {
        objectName: "speed-0.75x"
        text: "0.75x"
        marked: menu.speed === 0.75
        onTriggered: menu.speedChosen(0.75)
    }
    PlayerMenuItem {
        objectName: "speed-1.0x"
        text: "1.0x"
        marked: menu.speed === 1.0
        onTriggered: menu.speedChosen(1.0)
    }
    PlayerMenuItem {
        objectName: "speed-1.25x"
        text: "1.25x"
        marked: menu.speed === 1.25
        onTriggered: menu.speedChosen(1.25)
    }
    PlayerMenuItem {
        objectName: "speed-1.5x"
        text: "1.5x"
        marked: menu.speed === 1.5
        onTriggered: menu.speedChosen(1.5)
    }
    PlayerMenuItem {
        objectName: "speed-1.75x"
        text: "1.75x"
        marked: menu.speed === 1.75
        onTriggered: menu.speedChosen(1.75)
    }
    PlayerMenuItem {
        objectName: "speed-2.0x"
        text: "2.0x"
        marked: menu.speed === 2.0
        onTriggered: menu.speedChosen(2.0)
    }
}
