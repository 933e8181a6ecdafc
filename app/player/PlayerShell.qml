import QtQuick
import Skyvane
import Skyvane.Player

// The training video player page. The page takes the keyboard, and takes it back when one of
// its menus or its dialog closes: every shortcut goes to the screen state.
Rectangle {
    id: page

    property string url
    property string title
    property var playlistUrls: []
    property var playlistTitles: []
    required property int index

    color: Tokens.pageBackdrop
    focus: true

    Keys.onPressed: (event) => { event.accepted = shell.handleKey(event.key, event.modifiers) }

    PlayerShellState {
        id: shell
        objectName: "playerState"
        url: page.url
        title: page.title
        playlistUrls: page.playlistUrls ? page.playlistUrls : []
        playlistTitles: page.playlistTitles ? page.playlistTitles : []
        index: page.index
    }

    Item {
        id: scene
        anchors.fill: parent

        PlayerBackdrop {
            anchors.fill: parent
        }

        // Taps show the controls, double taps toggle full screen, drags keep them shown.
        MouseArea {
            objectName: "gestureArea"
            anchors.fill: parent
            Accessible.role: Accessible.Button
            Accessible.name: "Vidéo"
            Accessible.onPressAction: shell.showNowAndAutoHide()
            onPressed: shell.showNowAndAutoHide()
            onPositionChanged: shell.showNowAndAutoHide()
            onDoubleClicked: shell.toggleFullScreen()
        }

        Rectangle {
            anchors.fill: parent
            visible: shell.playback.videoArea === PlayerPlayback.Ready
            color: Tokens.pageBackdrop

            VideoFrameView {
                objectName: "videoView"
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height * shell.playback.aspectRatio)
                height: width / shell.playback.aspectRatio
                controller: shell.playback.controller
            }
        }

        BusyRing {
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            visible: running
            running: shell.playback.videoArea === PlayerPlayback.Loading
            ownSurface: true
        }

        PlayerEmptyState {
            anchors.centerIn: parent
            visible: shell.playback.videoArea === PlayerPlayback.Empty
            onOpenUrl: urlDialog.open()
        }

        PlayerFailedState {
            objectName: "failedState"
            anchors.centerIn: parent
            visible: shell.playback.videoArea === PlayerPlayback.Failed
            text: shell.playback.failureText
            onRetry: shell.playback.retry()
        }

        AppWindowBar {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            visible: !shell.fullScreen
        }

        PlayerTopBar {
            objectName: "topBar"
            x: 12
            y: 48
            width: parent.width - 24
            visible: !shell.fullScreen && shell.controls.visible
            title: shell.playlist.headerTitle
            onBack: Navigation.maybePopRoute()
        }

        PlayerControlPanel {
            objectName: "controlPanel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            anchors.bottomMargin: 5
            visible: shell.playback.videoArea === PlayerPlayback.Ready && shell.controls.visible
            playing: shell.playback.playing
            fraction: shell.playback.seekFraction
            positionText: shell.playback.positionText
            durationText: shell.playback.durationText
            timeText: shell.playback.timeText
            volume: shell.playback.volume
            volumePercent: shell.playback.volumePercent
            hasPlaylist: shell.playlist.hasNext
            fullScreen: shell.fullScreen
            speed: shell.playback.speed
            onTogglePlay: shell.togglePlay()
            onSeekBy: (ms) => shell.seekBy(ms)
            onSeekToFraction: (fraction) => shell.seekToFraction(fraction)
            onPrevious: shell.playPrevInPlaylist()
            onNext: shell.playNextInPlaylist()
            onToggleMute: shell.toggleMute()
            onVolumeChosen: (volume) => shell.setVolume(volume)
            onSpeedChosen: (speed) => shell.setSpeed(speed)
            onToggleFullScreen: shell.toggleFullScreen()
            onToggleRemainingTime: shell.toggleRemainingTime()
            onMenuClosed: page.forceActiveFocus()
        }
    }

    PlayerCountdownOverlay {
        objectName: "countdownOverlay"
        anchors.fill: parent
        visible: shell.countdown.running
        source: visible ? scene : null
        secondsLeft: shell.countdown.secondsLeft
        ringProgress: shell.countdown.ringProgress
        label: shell.playlist.nextLabel
        onCancel: shell.cancelAutoAdvanceCountdown()
        onPlayNow: shell.playNow()
    }

    PlayerOpenUrlDialog {
        id: urlDialog
        objectName: "openUrlDialog"
        sampleAddress: shell.sampleVideoAddress
        onOpenRequested: (address, qualityLabel) => shell.openFromDialog(address, qualityLabel)
        onClosed: page.forceActiveFocus()
    }
}
