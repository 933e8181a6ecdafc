import QtQuick
import Skyvane

// The first page: product name, credit, a running progress bar and a status line, for 5 s.
Rectangle {
    id: page

    color: Tokens.pageBackdrop

    SplashScreenState {
        id: splash
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, centre.implicitHeight + 40)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: centre
            y: 40 + Math.max(0, (parent.height - 40 - implicitHeight) / 2)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: logo.status === Image.Error ? 126 : logo.paintedWidth
                height: 180

                Image {
                    id: logo
                    anchors.centerIn: parent
                    height: 180
                    fillMode: Image.PreserveAspectFit
                    source: splash.splashImage
                    sourceSize.height: height
                    asynchronous: true
                    smooth: true
                    mipmap: true
                }

                Loader {
                    anchors.centerIn: parent
                    active: logo.status === Image.Error
                    sourceComponent: FaIcon {
                        text: "\uf5b0"
                        color: Tokens.textPrimary
                        opacity: 0.9
                        font.pixelSize: 126
                    }
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Skyvane"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: 40
                font.bold: true
                font.letterSpacing: 0.5
                horizontalAlignment: Text.AlignHCenter
            }

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: made.width + author.width
                implicitHeight: made.height

                Text {
                    id: made
                    text: "Made with ❤️ by "
                    color: Tokens.splashMutedText
                    font.family: Tokens.bodyFont
                    font.pixelSize: Tokens.bodySize
                }

                Text {
                    textFormat: Text.PlainText
                    id: author
                    anchors.left: made.right
                    anchors.baseline: made.baseline
                    text: splash.authorName
                    color: Tokens.splashAuthorText
                    font.family: Tokens.bodyFont
                    font.pixelSize: Tokens.bodySize

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: splash.openCredit()
                    }
                }
            }

            Item {
                width: 1
                height: 120
            }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 64
        anchors.rightMargin: 64
        anchors.bottomMargin: 16
        spacing: 10

        Text {
            width: parent.width
            text: "Initializing Skyvane. Please wait..."
            color: Tokens.splashText
            font.family: Tokens.bodyFont
            font.pixelSize: Tokens.bodySize
            horizontalAlignment: Text.AlignHCenter
        }

        LinearProgress {
            width: parent.width
            height: 6
            radius: 4
        }

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: "Status: " + splash.statusMessage
            color: Tokens.splashMutedText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: Tokens.labelSize
            horizontalAlignment: Text.AlignHCenter
        }
    }

    AppWindowBar {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
