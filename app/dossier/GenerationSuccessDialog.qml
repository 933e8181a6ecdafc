import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Dossier prêt": shown over the archive after a generation. A tap outside does not close it.
Item {
    id: dialog

    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.min(560, dialog.width - 48)
        height: Math.min(column.implicitHeight + 48, dialog.height * 0.8)
        radius: 20
        color: Tokens.dialogSurface
        border.color: Tokens.glassBorder

        Flickable {
            anchors.fill: parent
            anchors.margins: 24
            contentHeight: column.implicitHeight
            clip: true

            ColumnLayout {
                id: column
                width: parent.width
                spacing: 14

                Image {
                    id: logo
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 160
                    source: "qrc:/assets/logo.png"
                    fillMode: Image.PreserveAspectFit
                    visible: logo.status !== Image.Error
                }

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    visible: logo.status === Image.Error
                    width: 160
                    height: 60
                    radius: 12
                    color: Tokens.settingsSurface

                    Text {
                        anchors.centerIn: parent
                        text: "Skyvane"
                        color: Tokens.textPrimary
                        font.bold: true
                        font.pixelSize: Tokens.sectionTitleSize
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10

                    FaIcon {
                        text: "\uf058"
                        color: Tokens.success
                        font.pixelSize: 26
                    }

                    Text {
                        text: "Dossier prêt"
                        color: Tokens.textPrimary
                        font.pixelSize: Tokens.dialogTitleSize
                        font.bold: true
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: "Votre dossier de vol a été généré et sauvegardé avec succès."
                    color: Tokens.dialogText
                    font.pixelSize: Tokens.bodySize
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    FaIcon {
                        text: "\uf07c"
                        color: Tokens.textSecondary
                        font.pixelSize: 18
                    }

                    Text {
                        Layout.fillWidth: true
                        text: "Accédez à vos dossiers pour consulter, partager ou supprimer des fichiers."
                        color: Tokens.textSecondary
                        font.pixelSize: Tokens.labelSize
                        wrapMode: Text.Wrap
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 12

                    Button {
                        objectName: "closeButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Fermer"
                        flat: true
                        Material.foreground: Tokens.textPrimary
                        background: Rectangle {
                            radius: 20
                            color: "transparent"
                            border.color: Tokens.cancelButtonBorder
                        }
                        onClicked: Navigation.popRoute()
                    }

                    Button {
                        objectName: "showDossiersButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Voir les dossiers"
                        highlighted: true
                        Material.accent: Tokens.success
                        Material.foreground: Tokens.textPrimary
                        onClicked: Navigation.popRoute()
                    }
                }
            }
        }
    }
}
