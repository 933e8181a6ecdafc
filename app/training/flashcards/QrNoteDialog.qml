import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// The note of a flash card: closes with the trimmed text ("Enregistrer"), the empty text
// ("Supprimer la note") or nothing ("Fermer", a tap outside). The field has the keyboard focus.
FocusScope {
    id: dialog

    property string note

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
        anchors.centerIn: parent
        width: dialog.width - 48
        height: dialog.height * 0.55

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
                    text: "\uf249"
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
                    elide: Text.ElideRight
                }

                IconButton {
                    objectName: "closeNote"
                    glyph: "\uf00d"
                    toolTip: "Fermer"
                    onClicked: Navigation.popRoute()
                }
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true

                TextArea {
                    textFormat: TextEdit.PlainText
                    id: field
                    objectName: "noteField"
                    text: dialog.note
                    placeholderText: "Écrivez votre note ici... (facultatif)"
                    placeholderTextColor: Tokens.placeholderText
                    wrapMode: TextEdit.Wrap
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodyLargeSize
                    focus: true
                    padding: 12
                    background: Rectangle {
                        radius: 12
                        color: Tokens.noteFieldSurface
                        border.color: field.activeFocus ? Tokens.studyAccent : Tokens.glassBorder
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    textFormat: Text.PlainText
                    objectName: "noteCounter"
                    Layout.fillWidth: true
                    text: field.length + "/1000"
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.labelSize
                }

                IconButton {
                    objectName: "clearNote"
                    glyph: "\uf12d"
                    toolTip: "Effacer"
                    onClicked: field.clear()
                }

                Text {
                    objectName: "deleteNote"
                    text: "Supprimer la note"
                    color: Tokens.dangerForeground
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodySize
                    font.weight: Font.DemiBold
                    leftPadding: 12
                    rightPadding: 12

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -10
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Navigation.popWith("")
                    }
                }

                TrainingButton {
                    objectName: "saveNote"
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
