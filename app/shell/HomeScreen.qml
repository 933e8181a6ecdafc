pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The main menu of a signed-in user: a bar of ten entries on wide windows, a grid of tiles
// on narrow ones.
BackgroundContainer {
    id: page

    property var user: ({})
    readonly property bool wide: width > 800
    readonly property real pulse: pulseController.value

    padding: wide ? 16 : 0

    HomeScreenState {
        id: home
        user: page.user
    }

    PulseController {
        id: pulseController
        // Rests while a page covers the hub.
        running: page.visible
    }

    Text {
        textFormat: Text.PlainText
        id: credit
        visible: false
        text: home.creditText
        color: Tokens.textSecondary
        font.pixelSize: Tokens.bodySize
        font.weight: Font.Medium
        font.letterSpacing: 1.2
    }

    // Desktop: title, bar and credit over the height in the proportions 2 : 3 : 1.
    Item {
        id: desktop
        visible: page.wide
        anchors.fill: parent
        readonly property real free: Math.max(0, height - desktopTitle.height - bar.height - desktopCredit.height - 20)

        HomeTitle {
            id: desktopTitle
            width: parent.width
            y: desktop.free * 2 / 6
            wide: true
            pulse: page.pulse
            onEmojiClicked: home.openOpmetBoard()
        }

        Rectangle {
            id: bar
            anchors.horizontalCenter: parent.horizontalCenter
            y: desktopTitle.y + desktopTitle.height + desktop.free * 3 / 6
            width: buttons.implicitWidth + 48
            height: buttons.implicitHeight + 28
            radius: 50
            color: Tokens.shade
            border.color: Tokens.glassBorder

            Row {
                id: buttons
                anchors.centerIn: parent

                Repeater {
                    model: home.entries
                    delegate: Row {
                        id: slot
                        required property string label
                        required property string glyph
                        required property bool regular
                        required property int index

                        Item {
                            visible: slot.index > 0
                            width: slot.index >= 8 ? 20 : 40
                            height: 1
                        }

                        Item {
                            id: barButton
                            width: barColumn.implicitWidth
                            height: barColumn.implicitHeight
                            scale: home.hoveredLabel === slot.label ? 1.15 : 1.0

                            Behavior on scale {
                                NumberAnimation {
                                    duration: 200
                                }
                            }

                            Column {
                                id: barColumn
                                spacing: 4

                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 56
                                    height: 56
                                    radius: 28
                                    color: hover.containsMouse ? Tokens.iconHover : "transparent"

                                    FaIcon {
                                        anchors.centerIn: parent
                                        text: slot.glyph
                                        regular: slot.regular
                                        color: Tokens.textPrimary
                                        font.pixelSize: 28
                                    }
                                }

                                Text {
                                    textFormat: Text.PlainText
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: slot.label
                                    color: Tokens.textPrimary
                                    font.pixelSize: Tokens.captionSize
                                    font.weight: Font.Medium
                                }
                            }

                            MouseArea {
                                id: hover
                                objectName: "entry:" + slot.label
                                Accessible.role: Accessible.Button
                                Accessible.name: slot.label
                                Accessible.onPressAction: home.open(slot.index)
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onEntered: home.hoveredLabel = slot.label
                                onExited: if (home.hoveredLabel === slot.label) home.hoveredLabel = ""
                                onClicked: home.open(slot.index)
                            }
                        }
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            id: desktopCredit
            anchors.horizontalCenter: parent.horizontalCenter
            y: bar.y + bar.height + desktop.free / 6
            text: credit.text
            color: credit.color
            font: credit.font

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: home.openCredit()
            }
        }
    }

    // Narrow: title and grid at the top, credit at the bottom, the whole page scrolls.
    Flickable {
        visible: !page.wide
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, narrow.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: narrow
            width: parent.width
            height: Math.max(parent.height, implicitHeight)
            implicitHeight: narrowTitle.height + 40 + grid.height + narrowCredit.height + 40

            HomeTitle {
                id: narrowTitle
                y: 16
                width: parent.width - 32
                x: 16
                wide: false
                pulse: page.pulse
                onEmojiClicked: home.openOpmetBoard()
            }

            Grid {
                id: grid
                x: 16
                y: narrowTitle.y + narrowTitle.height + 40
                width: parent.width - 32
                columns: 2
                spacing: 20

                Repeater {
                    model: home.entries
                    delegate: GlassPanel {
                        id: tile
                        required property string narrowLabel
                        required property string glyph
                        required property bool regular
                        required property int index
                        width: (tile.parent.width - 20) / 2
                        height: width / 1.2
                        radius: 20
                        gradientStart: Tokens.glassGradientStart
                        gradientEnd: Tokens.glassGradientEnd
                        borderColor: Tokens.glassCardBorder

                        Rectangle {
                            anchors.fill: parent
                            radius: 20
                            color: tap.pressed ? Tokens.tilePressed : tap.containsMouse ? Tokens.iconHover : "transparent"
                        }

                        Column {
                            anchors.centerIn: parent
                            spacing: 12

                            FaIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tile.glyph
                                regular: tile.regular
                                color: Tokens.textPrimary
                                font.pixelSize: 40
                            }

                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tile.narrowLabel
                                color: Tokens.textPrimary
                                font.pixelSize: Tokens.bodyLargeSize
                                font.weight: Font.DemiBold
                            }
                        }

                        MouseArea {
                            id: tap
                            objectName: "tile:" + tile.narrowLabel
                            Accessible.role: Accessible.Button
                            Accessible.name: tile.narrowLabel
                            Accessible.onPressAction: home.open(tile.index)
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: home.open(tile.index)
                        }
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                id: narrowCredit
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                anchors.horizontalCenter: parent.horizontalCenter
                text: credit.text
                color: credit.color
                font: credit.font

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: home.openCredit()
                }
            }
        }
    }
}
