import QtQuick
import QtQuick.Layouts
import Skyvane

// Bookmark, note and moves of a study run.
ColumnLayout {
    id: controls

    required property QcmQuizScreenState run

    spacing: 8

    RowLayout {
        Layout.fillWidth: true

        IconButton {
            objectName: "bookmarkButton"
            glyph: "\uf02e"
            regular: !controls.run.bookmarked
            toolTip: controls.run.bookmarked ? "Retirer des favoris" : "Ajouter aux favoris"
            onClicked: controls.run.toggleBookmark()
        }

        IconButton {
            objectName: "noteButton"
            glyph: "\uf044"
            toolTip: "Ajouter/éditer une note"
            onClicked: controls.run.editNote()
        }

        Item {
            Layout.fillWidth: true
        }

        TrainingButton {
            glyph: "\uf02d"
            text: "Favoris"
            onClicked: controls.run.openBookmarks()
        }
    }

    RowLayout {
        Layout.fillWidth: true

        IconButton {
            objectName: "previousButton"
            glyph: "\uf060"
            toolTip: "Précédent"
            enabled: controls.run.canPrevious
            onClicked: controls.run.previous()
        }

        TrainingButton {
            Layout.fillWidth: true
            visible: !controls.run.answered
            glyph: "\uf06e"
            text: "Afficher la réponse"
            onClicked: controls.run.reveal()
        }

        TrainingButton {
            Layout.fillWidth: true
            visible: controls.run.answered
            glyph: "\uf021"
            text: "Réinitialiser"
            onClicked: controls.run.reset()
        }

        TrainingButton {
            Layout.fillWidth: true
            visible: controls.run.answered
            enabled: controls.run.canNext
            glyph: "\uf061"
            text: "Suivant"
            onClicked: controls.run.next()
        }
    }
}
