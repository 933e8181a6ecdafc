import QtQuick
import QtQuick.Controls.Material
import Skyvane

// "Apparence": one thumbnail per available background; the chosen one has the accent border.
Column {
    id: appearance

    property var backgrounds: []
    property int selectedIndex: -1
    signal chosen(string path)

    spacing: 12

    Text {
        text: "Apparence"
        color: Tokens.textPrimary
        font.pixelSize: Tokens.sectionTitleSize
        font.bold: true
    }

    SettingsCard {
        width: appearance.width
        implicitHeight: 12 + 100 + 6 + stripBar.height + 10

        ListView {
            id: strip
            objectName: "backgroundStrip"
            x: 16
            y: 12
            width: parent.width - 32
            height: 100
            orientation: ListView.Horizontal
            spacing: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: appearance.backgrounds
            highlightFollowsCurrentItem: false
            onCurrentIndexChanged: if (currentIndex >= 0 && currentIndex !== appearance.selectedIndex) appearance.chosen(appearance.backgrounds[currentIndex])

            // The chosen background is the current item; a tap makes its thumbnail current.
            Binding on currentIndex {
                value: appearance.selectedIndex
            }

            ScrollBar.horizontal: stripBar

            delegate: Item {
                id: tile

                required property int index
                required property string modelData

                objectName: "background:" + modelData
                width: 177
                height: 100

                BackgroundThumbnail {
                    x: 0
                    y: 0
                    width: 177
                    height: Math.round(177 * 9 / 16)
                    radius: 12
                    source: tile.modelData
                }

                Rectangle {
                    objectName: "selectionBorder"
                    width: 177
                    height: Math.round(177 * 9 / 16)
                    radius: 12
                    color: "transparent"
                    border.color: Tokens.settingsAccent
                    border.width: 3
                    visible: tile.ListView.isCurrentItem
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: "Arrière-plan " + tile.modelData.replace(/^.*\//, "").replace(/\.[^.]*$/, "")
                    Accessible.checkable: true
                    Accessible.checked: tile.ListView.isCurrentItem
                    Accessible.onPressAction: tile.ListView.view.currentIndex = tile.index
                    onClicked: tile.ListView.view.currentIndex = tile.index
                }
            }
        }

        ScrollBar {
            id: stripBar
            x: strip.x
            y: strip.y + strip.height + 6
            width: strip.width
            orientation: Qt.Horizontal
            policy: ScrollBar.AlwaysOn
        }
    }
}
