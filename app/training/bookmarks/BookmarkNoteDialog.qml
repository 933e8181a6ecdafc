import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// "Note personnelle": closes with the trimmed text ("Enregistrer"), the empty text ("Supprimer
// la note") or nothing ("Fermer", a tap outside). Opened from "Favoris" it fills the window but
// for a margin of 24, at 55 % of its height; from a run it is a fixed panel on wide windows.
Item {
    id: dialog

    property string note
    property bool canDelete: false
    property bool fitWindow: false

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.popRoute()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        objectName: "notePanel"
        anchors.centerIn: parent
        readonly property bool fixed: !dialog.fitWindow && dialog.width >= 700
        width: panel.fixed ? 560 : dialog.width - 48
        height: panel.fixed ? 420 : dialog.height * 0.55

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                FaIcon {
                    text: "\uf044"
                    color: Tokens.studyAccent
                    font.pixelSize: 20
                }

                Text {
                    Layout.fillWidth: true
                    text: "Note personnelle"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.dialogTitleSize
                    font.bold: true
                }

                IconButton {
                    glyph: "\uf00d"
                    toolTip: "Fermer"
                    onClicked: Navigation.popRoute()
                }
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true

                TextArea {
                    textFormat: TextEdit.PlainText
                    id: field
                    objectName: "noteField"
                    text: dialog.note
                    placeholderText: "Écrivez votre note ici…"
                    wrapMode: TextEdit.Wrap
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodyLargeSize
                    focus: true
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: dialog.fitWindow || panel.width - 40 >= 500 ? 5 : 1
                columnSpacing: 8
                rowSpacing: 8

                Text {
                    textFormat: Text.PlainText
                    objectName: "noteCounter"
                    Layout.fillWidth: true
                    Layout.minimumWidth: implicitWidth
                    text: field.text.trim().length + " caractères"
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.labelSize
                }

                TrainingButton {
                    objectName: "clearNote"
                    Layout.fillWidth: parent.columns === 1
                    sidePadding: 12
                    glyph: "\uf00d"
                    text: "Effacer"
                    enabled: field.text.length > 0
                    onClicked: field.clear()
                }

                TrainingButton {
                    Layout.fillWidth: parent.columns === 1
                    sidePadding: 12
                    visible: dialog.canDelete
                    glyph: "\uf2ed"
                    text: "Supprimer la note"
                    tint: Tokens.dangerForeground
                    onClicked: Navigation.popWith("")
                }

                TrainingButton {
                    objectName: "save"
                    Layout.fillWidth: parent.columns === 1
                    sidePadding: 12
                    glyph: "\uf0c7"
                    text: "Enregistrer"
                    filled: true
                    tint: Tokens.studyAccent
                    onClicked: Navigation.popWith(field.text.trim())
                }
            }
        }
    }
}
