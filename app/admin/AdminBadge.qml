import QtQuick
import Skyvane

// "Admin" in green or "User" in grey.
Rectangle {
    id: badge

    property bool isAdmin

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: badge.isAdmin ? "#1F4CAF50" : "#14FFFFFF"
    border.color: badge.isAdmin ? "#4CAF50" : "#9E9E9E"

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: badge.isAdmin ? "Admin" : "User"
        color: badge.isAdmin ? "#66BB6A" : "#E0E0E0"
        font.pixelSize: Tokens.captionSize
        font.bold: true
    }
}
