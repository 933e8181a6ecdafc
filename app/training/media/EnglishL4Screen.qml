import QtQuick
import Skyvane

// The English level 4 task folders as a grid; a folder opens its videos.
BackgroundContainer {
    id: page

    EnglishL4HubState {
        id: hub
    }

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "English Level 4"
    }

    Flickable {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        clip: true
        contentWidth: width
        contentHeight: grid.height
        boundsBehavior: Flickable.StopAtBounds

        Grid {
            id: grid
            objectName: "folders"
            readonly property real gridWidth: body.width >= 900 ? 720 : body.width
            readonly property int cols: Math.max(1, Math.ceil(gridWidth / 186))
            readonly property real tileWidth: (gridWidth - (cols - 1) * columnSpacing) / cols
            anchors.horizontalCenter: parent.horizontalCenter
            columns: cols
            columnSpacing: 6
            rowSpacing: 8

            Repeater {
                model: hub.folders

                Item {
                    id: folder
                    required property var modelData
                    width: grid.tileWidth
                    height: 176

                    FaIcon {
                        id: icon
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: parent.top
                        text: "\uf07b"
                        color: "#FFC107"
                        font.pixelSize: Math.max(88, Math.min(120, 0.7 * folder.width))
                    }

                    Text {
                        anchors.top: icon.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        text: folder.modelData.name
                        color: "white"
                        font.pixelSize: Tokens.bodySize
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: folder.modelData.hub.open(folder.modelData.index)
                    }
                }
            }
        }
    }
}
