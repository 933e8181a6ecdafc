import QtQuick
import QtQuick.Layouts
import Skyvane

// "Soumettre l'examen ?": true to submit, false to go on.
ExamDialogFrame {
    glyph: "\uf274"
    title: "Soumettre l'examen ?"
    message: "Vous ne pourrez plus modifier vos réponses."

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        TrainingButton {
            objectName: "cancel"
            Layout.fillWidth: true
            text: "Annuler"
            onClicked: Navigation.popFalse()
        }

        TrainingButton {
            objectName: "confirm"
            Layout.fillWidth: true
            glyph: "\uf00c"
            text: "Soumettre"
            filled: true
            tint: Tokens.settingsAccent
            onClicked: Navigation.popTrue()
        }
    }
}
