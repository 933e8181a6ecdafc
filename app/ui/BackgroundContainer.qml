import QtQuick
import Skyvane

// The frame of a page: the chosen background, blurred and darkened, the content inside the
// padding below the title bar, and the title bar over the top edge.
Item {
    id: frame

    default property alias content: contentArea.data
    property real padding: 16
    property real leftPadding: padding
    property real topPadding: padding
    property real rightPadding: padding
    property real bottomPadding: padding
    readonly property string background: Services.theme ? Services.theme.selectedBackground : "assets/background_desktop.jpg"

    // What lies behind the content; glass panels on the page blur it.
    readonly property Item backdrop: backdropLayer

    Item {
        id: backdropLayer
        anchors.fill: parent

        // Black until the picture is there.
        Rectangle {
            anchors.fill: parent
            visible: picture.status !== Image.Ready
            color: Tokens.pageBackdrop
        }

        // Blurred and darkened (black at 30 %) in one opaque picture: a window that draws
        // every frame (the home title's pulse) pays for one full layer, not three.
        Image {
            id: picture
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            smooth: true
            sourceSize.width: Screen.width
            sourceSize.height: Screen.height
            source: "image://blurred/" + frame.background + "?sigma=5&shade=0.3"
        }
    }

    Item {
        id: contentArea
        anchors.fill: parent
        anchors.leftMargin: frame.leftPadding
        anchors.topMargin: 40 + frame.topPadding
        anchors.rightMargin: frame.rightPadding
        anchors.bottomMargin: frame.bottomPadding
    }

    AppWindowBar {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
