import QtQuick
import QtQuick.Controls.Material
import Skyvane

// The root of the application's view: dark theme, the one navigator, the "Init error" page.
Item {
    id: root

    Material.theme: Material.Dark
    Material.accent: "#FF1744"
    Material.primary: "#FF1744"

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    SkyvaneAppState {
        id: app
        navigator: navigator
    }

    RootNavigator {
        id: navigator
        anchors.fill: parent
        visible: app.status === SkyvaneAppState.Ready
    }

    Text {
        anchors.centerIn: parent
        visible: app.status === SkyvaneAppState.Failed
        text: "Init error"
        color: "white"
        font.pixelSize: 14
    }
}
