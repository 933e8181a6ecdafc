import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// "Your Score": the end of a timed exam.
BackgroundContainer {
    id: page

    property int score
    property int total
    property var record

    padding: 16

    QcmResultsScreenState {
        id: results
        objectName: "resultsState"
        score: page.score
        total: page.total
        record: page.record
    }

    IconButton {
        z: 1
        glyph: "\uf00d"
        toolTip: "Back to QCM"
        onClicked: results.tryAgain()
    }

    GlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(parent.width, 720) - 32
        height: page.height * 0.7

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 20
            contentHeight: content.implicitHeight
            clip: true

            ColumnLayout {
                id: content
                width: scroller.width
                spacing: 16

                readonly property bool narrow: results.stacked(width)

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Your Score"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: 26
                    font.bold: true
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    objectName: "percent"
                    text: results.percentText
                    color: Tokens.trainingAction
                    font.family: Tokens.titleFont
                    font.pixelSize: 88
                    font.weight: Font.Black
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    text: results.scoreLine
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: 20
                }

                // As wide as its chips on one line (or the whole width when they wrap), centred.
                Flow {
                    objectName: "statChips"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(content.width, c1.width + c2.width + c3.width + c4.width + 3 * spacing)
                    Layout.preferredHeight: childrenRect.height
                    spacing: 10

                    ResultStatChip { id: c1; glyph: "\uf058"; value: String(results.score); label: "Correct"; tint: Tokens.successText }
                    ResultStatChip { id: c2; glyph: "\uf057"; value: String(results.incorrect); label: "Incorrect"; tint: Tokens.error }
                    ResultStatChip { id: c3; glyph: "\uf2f2"; value: results.durationText; label: "Duration"; tint: Tokens.trainingAction }
                    ResultStatChip { id: c4; glyph: "\uf073"; value: results.dateText; label: "Date"; tint: Tokens.dateTint }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: content.narrow ? 1 : 3
                    columnSpacing: 10
                    rowSpacing: 10

                    TrainingButton {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        solid: true
                        tint: Tokens.trainingAction
                        glyph: "\uf2f9"
                        text: "Try Again"
                        onClicked: results.tryAgain()
                    }

                    TrainingButton {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        objectName: "retestButton"
                        solid: true
                        tint: Tokens.retestTint
                        glyph: "\uf01e"
                        text: "Re-test mistakes"
                        onClicked: results.retestMistakes()
                    }

                    TrainingButton {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        solid: true
                        glyph: "\uf06e"
                        text: "Review this exam"
                        onClicked: results.review()
                    }
                }

                Button {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Go to My Exams"
                    flat: true
                    onClicked: results.openExams()
                }
            }
        }
    }
}
