import QtQuick
import QtQuick.Layouts
import Skyvane

// One record of the exam history.
Rectangle {
    id: card

    required property int index
    required property string title
    required property string dateText
    required property bool inProgress
    required property string timerChip
    required property string categoriesText
    required property string scoreChip
    required property string continueText
    required property bool hasTimeLeft
    required property bool hasMistakes
    required property MyExamsScreenState history

    readonly property bool narrow: history.stacked(width)

    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Tokens.panelSurface
    border.color: Tokens.glassBorder

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true

            FillColumn {
                spacing: 2

                Text {
                    textFormat: Text.PlainText
                    text: card.title
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.bold: true
                }

                Text {
                    textFormat: Text.PlainText
                    text: card.dateText
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.captionSize
                }
            }

            Rectangle {
                objectName: "statusPill"
                implicitWidth: status.implicitWidth + 20
                implicitHeight: 26
                radius: 13
                color: card.inProgress ? Tokens.examInProgressBadge : Tokens.examRightBadge

                Text {
                    textFormat: Text.PlainText
                    id: status
                    anchors.centerIn: parent
                    text: card.inProgress ? "In progress" : "Completed"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.captionSize
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            ExamChip { glyph: "\uf2f2"; text: card.timerChip }
            ExamChip { visible: card.categoriesText.length > 0; glyph: "\uf02b"; text: card.categoriesText; maxWidth: 240 }
            ExamChip { glyph: "\uf091"; text: card.scoreChip }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: card.narrow ? 1 : (card.inProgress ? 2 : 3)
            columnSpacing: 10
            rowSpacing: 8

            TrainingButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.minimumHeight: 44
                visible: card.inProgress
                filled: true
                tint: card.hasTimeLeft ? Tokens.trainingAction : Tokens.examTimeUp
                glyph: "\uf04b"
                text: card.continueText
                onClicked: card.history.continueExam(card.index)
            }

            TrainingButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.minimumHeight: 44
                visible: !card.inProgress
                enabled: card.hasMistakes
                filled: true
                tint: Tokens.retestTint
                glyph: "\uf01e"
                text: "Re-test erreurs"
                onClicked: card.history.retest(card.index)
            }

            TrainingButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.minimumHeight: 44
                visible: !card.inProgress
                glyph: "\uf06e"
                text: "Review"
                onClicked: card.history.review(card.index)
            }

            IconButton {
                Layout.alignment: Qt.AlignRight
                implicitWidth: 48
                glyph: "\uf2ed"
                regular: true
                toolTip: "Supprimer cet examen"
                onClicked: card.history.deleteOne(card.index)
            }
        }
    }
}
