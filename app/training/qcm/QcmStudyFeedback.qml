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
    color: correct ? "#334CAF50" : "#33F44336"
    border.color: correct ? "#804CAF50" : "#80F44336"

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
                color: box.correct ? "#4CAF50" : "#F44336"
                font.pixelSize: 20
            }

            Text {
                textFormat: Text.PlainText
                text: box.correct ? "Bonne réponse" : "Mauvaise réponse"
                color: "white"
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
