import QtQuick
import QtQuick.Layouts
import Skyvane

// One question of the review: its options marked, the answer given and the right one.
Rectangle {
    id: card

    required property string header
    required property bool correct
    required property var options
    required property string yourAnswer
    required property string rightAnswer
    required property ExamReviewScreenState review

    readonly property bool narrow: review.cardStacked(width)

    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: Tokens.panelSurface
    border.color: Tokens.glassBorder

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        GridLayout {
            Layout.fillWidth: true
            columns: card.narrow ? 1 : 2

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.header
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.bold: true
                wrapMode: Text.Wrap
            }

            Rectangle {
                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                implicitWidth: badge.implicitWidth + 20
                implicitHeight: 26
                radius: 13
                color: card.correct ? Tokens.examRightBadge : Tokens.examWrongBadge

                Row {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 6

                    FaIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.correct ? "\uf058" : "\uf057"
                        color: Tokens.textPrimary
                        font.pixelSize: 13
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: card.correct ? "Correct" : "Incorrect"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.captionSize
                    }
                }
            }
        }

        Repeater {
            model: card.options

            Rectangle {
                id: option
                required property var modelData
                readonly property string kind: modelData.kind
                Layout.fillWidth: true
                implicitHeight: optionText.implicitHeight + 20
                radius: 10
                color: kind === "right" ? Tokens.examRightOption : kind === "wrong" ? Tokens.examWrongOption : Tokens.optionSurface
                border.color: kind === "right" ? Tokens.examRightMark : kind === "wrong" ? Tokens.examWrongMark : Tokens.glassBorder

                FaIcon {
                    id: mark
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: option.kind === "right" ? "\uf058" : option.kind === "wrong" ? "\uf057" : "\uf111"
                    regular: option.kind === "plain"
                    color: Tokens.textPrimary
                    font.pixelSize: 14
                }

                Text {
                    textFormat: Text.PlainText
                    id: optionText
                    anchors.left: mark.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: option.modelData.text
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    wrapMode: Text.Wrap
                }
            }
        }

        Flow {
            objectName: "answerLine"
            Layout.fillWidth: true
            flow: Flow.LeftToRight
            spacing: 16

            Row {
                objectName: "yourAnswer"
                width: card.narrow ? parent.width : implicitWidth
                spacing: 6

                FaIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\uf007"
                    color: Tokens.textSecondary
                    font.pixelSize: 13
                }

                Text {
                    textFormat: Text.PlainText
                    text: card.yourAnswer
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                }
            }

            Row {
                objectName: "rightAnswer"
                spacing: 6

                FaIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\uf00c"
                    color: Tokens.examRightMark
                    font.pixelSize: 13
                }

                Text {
                    textFormat: Text.PlainText
                    text: card.rightAnswer
                    color: Tokens.examRightMark
                    font.family: Tokens.titleFont
                }
            }
        }
    }
}
