pragma ComponentBehavior: Bound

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
        contentHeight: grid.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        CatalogueWrap {
            id: grid
            objectName: "folders"
            readonly property int cols: Math.max(1, Math.ceil(width / 186))
            anchors.horizontalCenter: parent.horizontalCenter
            width: body.width >= 900 ? 720 : body.width
            height: implicitHeight
            centred: false
            spacing: 6
            rowSpacing: 8
            itemWidth: Math.floor((width - (cols - 1) * spacing) / cols)
            itemHeight: 176

            Repeater {
                model: hub.folders

                Item {
                    id: folder
                    required property string modelData
                    required property int index

                    FaIcon {
                        id: icon
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: parent.top
                        text: "\uf07b"
                        color: Tokens.folderIcon
                        font.pixelSize: Math.max(88, Math.min(120, 0.7 * folder.width))
                    }

                    Text {
                        textFormat: Text.PlainText
                        anchors.top: icon.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        text: folder.modelData
                        color: Tokens.textPrimary
                        font.pixelSize: Tokens.bodySize
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }

                    MouseArea {
                        anchors.fill: parent
                        Accessible.role: Accessible.Button
                        Accessible.name: folder.modelData
                        Accessible.onPressAction: hub.open(folder.index)
                        cursorShape: Qt.PointingHandCursor
                        onClicked: hub.open(folder.index)
                    }
                }
            }
        }
    }
}
