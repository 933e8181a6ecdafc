import QtQuick
import Skyvane

// The page of an entry whose screen is not part of the program yet: its title and a way back.
BackgroundContainer {
    id: page

    required property string title

    AppBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
    }
}
