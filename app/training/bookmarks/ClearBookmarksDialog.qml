import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// "Effacer tous les favoris": true only with the box ticked and something to clear.
Item {
    id: dialog

    property int count

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.popFalse()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(520, dialog.width - 48)
        height: Math.max(dialog.height * 0.32, column.implicitHeight + 40)

        MouseArea {
            anchors.fill: parent
        }

        IconButton {
            x: 8
            y: 8
            glyph: "\uf00d"
            toolTip: "Fermer"
            onClicked: Navigation.popFalse()
        }

        ColumnLayout {
            id: column
            anchors.centerIn: parent
            width: panel.width - 48
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 52
                height: 52
                radius: 26
                color: "#26E53935"

                FaIcon {
                    anchors.centerIn: parent
                    text: "\uf071"
                    color: Tokens.danger
                    font.pixelSize: 22
                }
            }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Effacer tous les favoris"
                color: "white"
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: dialog.count > 0 ? "Cette action supprimera " + dialog.count + " favori(s) et toutes les notes associées." : "Aucun favori à supprimer."
                color: Tokens.dialogText
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodySize
            }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "La suppression s'appliquera localement ET sur le cloud. Cette action est irréversible."
                color: Tokens.textSecondary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.captionSize
            }

            CheckBox {
                id: understood
                objectName: "understood"
                text: "Je comprends les conséquences de cette action."
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                TrainingButton {
                    Layout.fillWidth: true
                    text: "Annuler"
                    onClicked: Navigation.popFalse()
                }

                TrainingButton {
                    objectName: "clearAll"
                    Layout.fillWidth: true
                    glyph: "\uf1f8"
                    text: "Supprimer tout"
                    filled: true
                    tint: Tokens.danger
                    enabled: understood.checked && dialog.count > 0
                    onClicked: Navigation.popTrue()
                }
            }
        }
    }
}
