import QtQuick
import Skyvane

// "Admin" in green or "User" in grey.
Rectangle {
    id: badge

    property bool isAdmin

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: badge.isAdmin ? Tokens.adminBadgeSurface : Tokens.userBadgeSurface
    border.color: badge.isAdmin ? Tokens.success : Tokens.userBadgeBorder

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: badge.isAdmin ? "Admin" : "User"
        color: badge.isAdmin ? Tokens.successText : Tokens.userBadgeText
        font.pixelSize: Tokens.captionSize
        font.bold: true
    }
}
