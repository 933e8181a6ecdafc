import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// The control panel at the bottom of the player: the seek bar, then the wide control row
// (from 520 up) or the compact one.
PlayerGlassBar {
    id: panel

    property bool playing: false
    property real fraction: 0
    property string positionText: "00:00"
    property string durationText: "00:00"
    property string timeText: "-00:00"
    property real volume: 0
    property int volumePercent: 0
    property bool hasPlaylist: false
    property bool fullScreen: false
    property real speed: 1
    readonly property bool wide: column.width >= 520
    readonly property string volumeGlyph: volume > 0 ? "\uf028" : "\uf6a9"

    signal togglePlay
    signal seekBy(int ms)
    signal seekToFraction(real fraction)
    signal previous
    signal next
    signal toggleMute
    signal volumeChosen(real volume)
    signal speedChosen(real speed)
    signal toggleFullScreen
    signal toggleRemainingTime
    // A menu of the panel has closed: the keys may go back to the page.
    signal menuClosed

    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        width: parent.width
        spacing: 10

        PlayerSeekBar {
            width: parent.width
            fraction: panel.fraction
            positionText: panel.positionText
            durationText: panel.durationText
            onSeekRequested: (fraction) => panel.seekToFraction(fraction)
        }

        // Wide row: three parts of equal width.
        Item {
            id: wideRow
            objectName: "wideRow"
            visible: panel.wide
            width: parent.width
            height: panel.wide ? Math.max(leftPart.height, middlePart.height, rightPart.height) : 0

            Item {
                id: leftPart
                width: parent.width / 3
                height: leftRow.height
                anchors.verticalCenter: parent.verticalCenter

                Row {
                    id: leftRow
                    spacing: 8

                    PlayerRoundButton {
                        objectName: "settingsButton"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\uf013"
                        toolTip: "Settings"
                        toolTipAllowed: !settingsMenu.visible
                        onClicked: settingsMenu.visible ? settingsMenu.close() : settingsMenu.open()

                        PlayerMenu {
                            id: settingsMenu
                            y: -height - 8
                            objectName: "settingsMenu"
                            onClosed: panel.menuClosed()

                            PlayerMenuItem {
                                objectName: "muteEntry"
                                text: panel.volume > 0 ? "Mute" : "Unmute"
                                glyph: panel.volumeGlyph
                                onTriggered: panel.toggleMute()
                            }

                            PlayerVolumeMenu {
                                percent: panel.volumePercent
                                onVolumeChosen: (volume) => panel.volumeChosen(volume)
                            }

                            MenuSeparator {}

                            PlayerSpeedMenu {
                                speed: panel.speed
                                onSpeedChosen: (speed) => panel.speedChosen(speed)
                            }
                        }
                    }

                    PlayerRoundButton {
                        objectName: "muteButton"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: panel.volumeGlyph
                        onClicked: panel.toggleMute()
                    }

                    Slider {
                        objectName: "volumeSlider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: leftPart.width >= 700 ? 180 : leftPart.width >= 520 ? leftPart.width * 0.3 : leftPart.width * 0.24
                        from: 0
                        to: 1
                        focusPolicy: Qt.NoFocus
                        value: Math.max(0, Math.min(1, panel.volume))
                        onMoved: panel.volumeChosen(value)
                    }
                }
            }

            Item {
                id: middlePart
                x: parent.width / 3
                width: parent.width / 3
                height: transport.height
                anchors.verticalCenter: parent.verticalCenter

                Flow {
                    id: transport
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, prevButton.width + back10.width + playButton.width + forward10.width + nextButton.width + 40)
                    spacing: 10

                    Item {
                        width: prevButton.width
                        height: playButton.height

                        PlayerPillButton {
                            id: prevButton
                            objectName: "prevButton"
                            anchors.centerIn: parent
                            glyph: "\uf048"
                            label: "Prev"
                            enabled: panel.hasPlaylist
                            onClicked: panel.previous()
                        }
                    }
                    Item {
                        width: back10.width
                        height: playButton.height

                        PlayerPillButton {
                            id: back10
                            objectName: "back10Button"
                            anchors.centerIn: parent
                            glyph: "\uf2ea"
                            label: "-10"
                            toolTip: "Back 10 seconds"
                            onClicked: panel.seekBy(-10000)
                        }
                    }
                    PlayerPrimaryPlayButton {
                        id: playButton
                        objectName: "playButton"
                        playing: panel.playing
                        onClicked: panel.togglePlay()
                    }
                    Item {
                        width: forward10.width
                        height: playButton.height

                        PlayerPillButton {
                            id: forward10
                            objectName: "forward10Button"
                            anchors.centerIn: parent
                            glyph: "\uf2f9"
                            label: "+10"
                            toolTip: "Forward 10 seconds"
                            onClicked: panel.seekBy(10000)
                        }
                    }
                    Item {
                        width: nextButton.width
                        height: playButton.height

                        PlayerPillButton {
                            id: nextButton
                            objectName: "nextButton"
                            anchors.centerIn: parent
                            glyph: "\uf051"
                            label: "Next"
                            enabled: panel.hasPlaylist
                            onClicked: panel.next()
                        }
                    }
                }
            }

            Item {
                id: rightPart
                x: 2 * parent.width / 3
                width: parent.width / 3
                height: fullScreenButton.height
                anchors.verticalCenter: parent.verticalCenter

                PlayerRoundButton {
                    id: fullScreenButton
                    objectName: "fullScreenButton"
                    anchors.right: parent.right
                    glyph: panel.fullScreen ? "\uf066" : "\uf065"
                    accessibleName: panel.fullScreen ? "Quitter le plein écran" : "Plein écran"
                    onClicked: panel.toggleFullScreen()
                }
            }
        }

        // Compact row.
        RowLayout {
            objectName: "compactRow"
            visible: !panel.wide
            width: parent.width
            spacing: 6

            PlayerRoundButton {
                glyph: "\uf048"
                size: 36
                glyphSize: 14
                enabled: panel.hasPlaylist
                onClicked: panel.previous()
            }
            PlayerRoundButton {
                objectName: "compactPlayButton"
                glyph: panel.playing ? "\uf04c" : "\uf04b"
                size: 36
                glyphSize: 14
                onClicked: panel.togglePlay()
            }
            PlayerRoundButton {
                glyph: "\uf051"
                size: 36
                glyphSize: 14
                enabled: panel.hasPlaylist
                onClicked: panel.next()
            }
            Text {
                textFormat: Text.PlainText
                text: panel.positionText
                color: Tokens.textPrimary
                font.pixelSize: Tokens.captionSize
            }
            Slider {
                id: compactSeek
                objectName: "compactSeekSlider"
                // Where the pointer put the thumb; the thumb itself keeps following the video.
                property real released: 0
                Layout.fillWidth: true
                from: 0
                to: 1
                focusPolicy: Qt.NoFocus
                value: panel.fraction
                onMoved: released = value
                onPressedChanged: if (pressed) released = value; else panel.seekToFraction(released)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "timeText"
                text: panel.timeText
                color: Tokens.textPrimary
                font.pixelSize: Tokens.captionSize

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    onClicked: panel.toggleRemainingTime()
                }
            }
            PlayerRoundButton {
                glyph: panel.volumeGlyph
                toolTip: "Volume"
                toolTipAllowed: !volumeMenu.visible
                size: 36
                glyphSize: 14
                onClicked: volumeMenu.visible ? volumeMenu.close() : volumeMenu.open()

                PlayerMenu {
                    id: volumeMenu
                    y: -height - 8
                    onClosed: panel.menuClosed()

                    Slider {
                        width: 220
                        from: 0
                        to: 1
                        focusPolicy: Qt.NoFocus
                        value: Math.max(0, Math.min(1, panel.volume))
                        onMoved: panel.volumeChosen(value)
                    }
                }
            }
            PlayerRoundButton {
                glyph: "\uf013"
                size: 36
                glyphSize: 14
                onClicked: compactSettings.visible ? compactSettings.close() : compactSettings.open()

                PlayerMenu {
                    id: compactSettings
                    y: -height - 8
                    onClosed: panel.menuClosed()

                    PlayerSpeedMenu {
                        speed: panel.speed
                        onSpeedChosen: (speed) => panel.speedChosen(speed)
                    }
                }
            }
        }
    }
}
