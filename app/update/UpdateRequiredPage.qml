import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The blocking update page: the release asked for, its notes, and the installer's download.
BackgroundContainer {
    id: page

    required property string latestVersion
    required property string notes
    required property string installerUrl

    padding: 24

    UpdateRequiredPageState {
        id: update
        objectName: "updateState"
        latestVersion: page.latestVersion
        notes: page.notes
        installerUrl: page.installerUrl
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: scroll.width
            y: Math.max(0, (scroll.height - implicitHeight) / 2)
            spacing: 16

            Image {
                id: logo
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 160
                Layout.preferredWidth: logo.status === Image.Ready ? 160 * logo.sourceSize.width / Math.max(1, logo.sourceSize.height) : 0
                visible: logo.status === Image.Ready
                source: "qrc:/assets/logo.png"
                fillMode: Image.PreserveAspectFit
            }

            FaIcon {
                Layout.alignment: Qt.AlignHCenter
                visible: logo.status === Image.Error
                text: "\uf0ed"
                color: Tokens.textPrimary
                opacity: 0.9
                font.pixelSize: 112
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Skyvane"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: 36
                font.bold: true
            }

            Text {
                textFormat: Text.PlainText
                objectName: "minimumVersion"
                Layout.fillWidth: true
                text: "Mise à jour requise — version minimale " + update.simpleVersion
                color: Tokens.textSecondary
                font.pixelSize: Tokens.bodyLargeSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "changelogBox"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(720, column.width)
                Layout.preferredHeight: changelog.implicitHeight + 32
                visible: page.notes.length > 0
                radius: 12
                color: Tokens.settingsSurface
                border.color: Tokens.glassBorder

                ColumnLayout {
                    id: changelog
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8

                    Repeater {
                        model: update.changelogAsItems ? update.changelog : null

                        RowLayout {
                            id: itemRow
                            required property string display
                            Layout.fillWidth: true
                            spacing: 10

                            FaIcon {
                                Layout.alignment: Qt.AlignTop
                                regular: true
                                text: "\uf058"
                                color: Tokens.accent
                                font.pixelSize: 16
                            }

                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: itemRow.display
                                color: Tokens.textPrimary
                                font.pixelSize: Tokens.bodySize
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    TextEdit {
                        objectName: "rawNotes"
                        Layout.fillWidth: true
                        visible: !update.changelogAsItems
                        text: page.notes
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        color: Tokens.textPrimary
                        font.pixelSize: Tokens.bodySize
                        wrapMode: TextEdit.Wrap
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                visible: !update.downloading
                spacing: 12

                Button {
                    id: primary
                    objectName: "downloadButton"
                    Accessible.name: "Télécharger et installer"
                    Layout.preferredWidth: Math.max(320, Math.min(420, column.width - (retry.visible ? retry.width + 12 : 0)))
                    Layout.preferredHeight: 64
                    onClicked: update.downloadAndRunInstaller()

                    background: Rectangle {
                        radius: 14
                        color: Tokens.accent
                        opacity: primary.pressed ? 0.8 : 1
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        FaIcon {
                            Layout.leftMargin: 12
                            text: "\uf019"
                            color: Tokens.textPrimary
                            font.pixelSize: 22
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Text {
                                text: "Télécharger et installer"
                                color: Tokens.textPrimary
                                font.pixelSize: Tokens.buttonTextSize
                                font.bold: true
                            }

                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: "Version " + update.simpleVersion + " • Configuration automatique"
                                color: Tokens.textSecondary
                                font.pixelSize: Tokens.captionSize
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                Button {
                    id: retry
                    objectName: "retryButton"
                    Accessible.name: "Réessayer"
                    visible: update.failed
                    flat: true
                    Layout.preferredHeight: 48
                    onClicked: update.downloadAndRunInstaller()

                    background: Rectangle {
                        radius: 12
                        color: retry.pressed ? Tokens.pressedTint : "transparent"
                        border.color: Tokens.outlinedButtonBorder
                    }

                    contentItem: Row {
                        spacing: 8

                        FaIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\uf01e"
                            color: Tokens.textPrimary
                            font.pixelSize: 16
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Réessayer"
                            color: Tokens.textPrimary
                            font.pixelSize: Tokens.buttonTextSize
                        }
                    }
                }
            }

            ErrorText {
                objectName: "failureLine"
                Layout.fillWidth: true
                visible: update.failed && !update.downloading
                text: update.status
                horizontalAlignment: Text.AlignHCenter
            }

            Item {
                Layout.preferredHeight: 120
            }
        }
    }

    Rectangle {
        objectName: "downloadPanel"
        visible: update.downloading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.bottomMargin: 8
        implicitHeight: panel.implicitHeight + 32
        radius: 16
        color: Tokens.updatePanelSurface
        border.color: Tokens.glassBorder

        ColumnLayout {
            id: panel
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            Text {
                text: "Téléchargement de la mise à jour…"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.bodyLargeSize
                font.bold: true
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 6

                Rectangle {
                    anchors.fill: parent
                    visible: update.sizeKnown
                    radius: 3
                    color: Tokens.progressTrackDark

                    Rectangle {
                        width: parent.width * update.progress
                        height: parent.height
                        radius: 3
                        color: Tokens.accent
                    }
                }

                LinearProgress {
                    anchors.fill: parent
                    visible: !update.sizeKnown
                    radius: 3
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "statusLine"
                Layout.fillWidth: true
                text: update.status
                color: Tokens.textSecondary
                font.family: "monospace"
                font.pixelSize: Tokens.labelSize
                elide: Text.ElideRight
            }

            RowLayout {
                spacing: 12

                Button {
                    id: pauseButton
                    objectName: "pauseButton"
                    visible: !update.paused
                    enabled: !update.launching
                    opacity: enabled ? 1 : 0.4
                    text: "Mettre en pause"
                    flat: true
                    onClicked: update.pauseDownload()

                    background: Rectangle {
                        radius: 10
                        color: pauseButton.pressed ? Tokens.pressedTint : "transparent"
                        border.color: Tokens.outlinedButtonBorder
                    }

                    contentItem: Row {
                        spacing: 8

                        FaIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\uf04c"
                            color: Tokens.textPrimary
                            font.pixelSize: 14
                        }

                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: pauseButton.text
                            color: Tokens.textPrimary
                            font.pixelSize: Tokens.bodySize
                        }
                    }
                }

                Button {
                    id: resumeButton
                    objectName: "resumeButton"
                    visible: update.paused
                    text: "Reprendre"
                    onClicked: update.resumeDownload()

                    background: Rectangle {
                        radius: 10
                        color: Tokens.accent
                        opacity: resumeButton.pressed ? 0.8 : 1
                    }

                    contentItem: Row {
                        spacing: 8

                        FaIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\uf04b"
                            color: Tokens.textPrimary
                            font.pixelSize: 14
                        }

                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: resumeButton.text
                            color: Tokens.textPrimary
                            font.pixelSize: Tokens.bodySize
                        }
                    }
                }

                Button {
                    id: cancelButton
                    objectName: "cancelButton"
                    enabled: !update.launching
                    opacity: enabled ? 1 : 0.4
                    text: "Annuler"
                    flat: true
                    onClicked: update.cancelDownload()

                    background: Rectangle {
                        radius: 10
                        color: cancelButton.pressed ? Tokens.pressedTint : "transparent"
                    }

                    contentItem: Row {
                        spacing: 8

                        FaIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\uf04d"
                            color: Tokens.textPrimary
                            font.pixelSize: 14
                        }

                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: cancelButton.text
                            color: Tokens.textPrimary
                            font.pixelSize: Tokens.bodySize
                        }
                    }
                }
            }
        }
    }
}
