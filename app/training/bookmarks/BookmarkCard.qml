import QtQuick
import QtQuick.Layouts
import Skyvane

// One bookmark: its question, category and note, its actions and, when revealed, its answer.
GlassPanel {
    id: card

    required property BookmarksScreenState screen
    required property string bookmarkId
    required property string question
    required property string questionImage
    required property string category
    required property string note
    required property bool isQr
    required property bool canShowAnswer
    required property bool revealed
    required property var options
    required property string answerText
    required property var answerImages

    implicitHeight: column.implicitHeight + 28

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            FaIcon {
                Layout.alignment: Qt.AlignTop
                text: "\uf02e"
                color: Tokens.studyAccent
                font.pixelSize: 18
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: card.question.length > 0
                    text: card.question
                    color: Tokens.textPrimary
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodyLargeSize
                    font.bold: true
                }

                // A Q/R picture covers its box; a QCM picture is shown whole, as in the run.
                Image {
                    objectName: "questionImage"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    visible: card.questionImage.length > 0
                    source: card.questionImage
                    fillMode: card.isQr ? Image.PreserveAspectCrop : Image.PreserveAspectFit
                    horizontalAlignment: Image.AlignLeft
                    clip: true
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: "Catégorie: " + card.category
                    color: Tokens.textSecondary
                    wrapMode: Text.Wrap
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.labelSize
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: card.note.length > 0
                    text: "Note: " + card.note
                    color: Tokens.textSecondary
                    wrapMode: Text.Wrap
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.labelSize
                }
            }

            IconButton {
                glyph: "\uf044"
                toolTip: "Éditer la note"
                onClicked: card.screen.editNote(card.bookmarkId)
            }

            IconButton {
                glyph: "\uf2ed"
                regular: true
                toolTip: "Supprimer des favoris"
                onClicked: card.screen.removeBookmark(card.bookmarkId)
            }
        }

        RowLayout {
            spacing: 10

            TrainingButton {
                glyph: card.revealed ? "\uf070" : "\uf06e"
                text: card.revealed ? "Masquer la réponse" : "Afficher la réponse"
                enabled: card.canShowAnswer
                onClicked: card.screen.toggleReveal(card.bookmarkId)
            }

            Text {
                visible: !card.canShowAnswer
                text: "Réponse indisponible"
                color: Tokens.textTertiary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.labelSize
            }
        }

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: card.revealed && card.isQr && card.answerText.length > 0
            text: card.answerText
            color: Tokens.textPrimary
            wrapMode: Text.Wrap
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodySize
        }

        Repeater {
            model: card.revealed && card.isQr ? card.answerImages : []
            delegate: Image {
                required property string modelData
                Layout.topMargin: 12
                Layout.fillWidth: true
                source: modelData
                fillMode: Image.PreserveAspectFit
            }
        }

        Repeater {
            model: card.revealed && !card.isQr ? card.options : []
            delegate: Rectangle {
                id: optionRow
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: optionText.implicitHeight + 16
                radius: 8
                color: optionRow.modelData.correct ? Tokens.rightAnswerSurface : "transparent"
                border.color: optionRow.modelData.correct ? Tokens.rightAnswerBorder : "transparent"

                FaIcon {
                    id: optionIcon
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: optionRow.modelData.correct ? "\uf058" : "\uf111"
                    regular: !optionRow.modelData.correct
                    color: optionRow.modelData.correct ? Tokens.success : Tokens.textSecondary
                    font.pixelSize: 15
                }

                Text {
                    textFormat: Text.PlainText
                    id: optionText
                    anchors.left: optionIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: optionRow.modelData.text
                    color: Tokens.textPrimary
                    wrapMode: Text.Wrap
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodySize
                    font.bold: optionRow.modelData.correct
                }
            }
        }
    }
}
