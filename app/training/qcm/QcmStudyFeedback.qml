import QtQuick
import QtQuick.Layouts
import Skyvane

// The verdict of a study answer and the correct option.
Rectangle {
    id: box

    property bool correct
    property string correctAnswer

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: correct ? Tokens.rightAnswerSurface : Tokens.wrongAnswerSurface
    border.color: correct ? Tokens.rightAnswerBorder : Tokens.wrongAnswerBorder

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: box.width - 24
        spacing: 6

        RowLayout {
            spacing: 8

            FaIcon {
                text: box.correct ? "\uf058" : "\uf057"
                color: box.correct ? Tokens.success : Tokens.wrongAnswer
                font.pixelSize: 20
            }

            Text {
                textFormat: Text.PlainText
                text: box.correct ? "Bonne réponse" : "Mauvaise réponse"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodyLargeSize
                font.bold: true
            }
        }

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: box.correctAnswer
            color: Tokens.textSecondary
            wrapMode: Text.Wrap
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodySize
        }
    }
}
