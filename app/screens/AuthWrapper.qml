import QtQuick
import Skyvane

// The page after the splash screen until accounts are in place.
BackgroundContainer {
    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Skyvane"
            color: "white"
            font.family: "Montserrat"
            font.pixelSize: 40
            font.bold: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "All You Need To Fly"
            color: "#B3FFFFFF"
            font.family: "Montserrat"
            font.pixelSize: 16
        }
    }
}
