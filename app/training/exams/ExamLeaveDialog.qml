import QtQuick
import QtQuick.Layouts
import Skyvane

// "Quitter l'examen ?": "submit", "save_exit", "leave" or "cancel".
ExamDialogFrame {
    id: dialog

    property string remaining

    glyph: "\uf071"
    title: "Quitter l'examen ?"
    message: "Soumettre maintenant, enregistrer et quitter, ou quitter sans enregistrer ?"
    maxWidth: 720

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8

        FaIcon {
            text: "\uf2f2"
            color: Tokens.textPrimary
            font.pixelSize: 15
        }

        Text {
            textFormat: Text.PlainText
            text: "Temps restant: " + dialog.remaining
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodySize
        }
    }

    TrainingButton {
        objectName: "submit"
        Layout.fillWidth: true
        glyph: "\uf00c"
        text: "Soumettre et enregistrer"
        filled: true
        tint: Tokens.settingsAccent
        onClicked: Navigation.popWith("submit")
    }

    TrainingButton {
        objectName: "save_exit"
        Layout.fillWidth: true
        glyph: "\uf0c7"
        text: "Enregistrer et quitter"
        onClicked: Navigation.popWith("save_exit")
    }

    TrainingButton {
        objectName: "leave"
        Layout.fillWidth: true
        glyph: "\uf2f5"
        text: "Quitter sans enregistrer"
        tint: Tokens.dangerForeground
        onClicked: Navigation.popWith("leave")
    }

    TrainingButton {
        objectName: "cancel"
        Layout.fillWidth: true
        glyph: "\uf00d"
        text: "Annuler"
        onClicked: Navigation.popWith("cancel")
    }
}
