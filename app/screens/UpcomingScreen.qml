import QtQuick
import Skyvane

// The page of an entry whose screen is not part of the program yet: its title and a way back.
BackgroundContainer {
    id: page

    required property string title

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
    }

    Text {
        anchors.centerIn: parent
        text: "Bientôt disponible"
        color: "#B3FFFFFF"
        font.family: "Montserrat"
        font.pixelSize: 18
    }
}
