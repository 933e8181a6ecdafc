pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Skyvane

// One QCM run: a study run or a timed exam.
BackgroundContainer {
    id: page

    property var questions: []
    property string mode: "study"
    property int examMinutes: 0
    property var categories: []
    property var resumeRecord: null

    padding: 16

    QcmQuizScreenState {
        id: run
        objectName: "runState"
        questions: page.questions
        mode: page.mode
        examMinutes: page.examMinutes
        categories: page.categories
        resumeRecord: page.resumeRecord
        Component.onCompleted: start()
    }

    Keys.onEscapePressed: run.back()

    Text {
        anchors.centerIn: parent
        visible: run.empty
        text: "No questions available for this quiz."
        color: Tokens.textPrimary
        font.pixelSize: 18
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !run.empty
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                objectName: "closeButton"
                glyph: "\uf00d"
                toolTip: "Fermer"
                onClicked: run.close()
            }

            FillColumn {
                spacing: 2

                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    text: run.title
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.pageTitleSize
                    font.bold: true
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    text: run.counter
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodySize
                }
            }

            Rectangle {
                visible: run.examMode
                implicitWidth: clock.implicitWidth + 20
                implicitHeight: 32
                radius: 8
                color: "transparent"
                border.color: Tokens.settingsAccent

                Text {
                    textFormat: Text.PlainText
                    id: clock
                    objectName: "clock"
                    anchors.centerIn: parent
                    text: run.timeText
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodyLargeSize
                    font.bold: true
                }
            }

            Item {
                visible: !run.examMode
                implicitWidth: 48
                implicitHeight: 1
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 8
            radius: 4
            color: Tokens.qcmProgressTrack

            Rectangle {
                width: parent.width * run.progress
                height: parent.height
                radius: 4
                color: Tokens.settingsAccent

                Behavior on width {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            // The feedback and the controls that come with an answer are brought into view.
            onContentHeightChanged: contentY = run.answered && !run.examMode ? Math.max(0, contentHeight - height) : 0

            ColumnLayout {
                id: body
                width: parent.width
                spacing: 12

                GlassPanel {
                    Layout.fillWidth: true
                    implicitHeight: questionColumn.implicitHeight + 40

                    ColumnLayout {
                        id: questionColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 16

                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            visible: run.caption.length > 0
                            text: run.caption
                            color: Tokens.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.family: Tokens.titleFont
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                        }

                        Image {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Math.min(questionColumn.width, 480)
                            Layout.preferredHeight: 240
                            visible: run.hasImage && run.imageUrl.length > 0
                            source: run.imageUrl
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                }

                // The gap of 30 under the question, spacing included.
                Item {
                    implicitHeight: 6
                }

                Repeater {
                    model: run.options
                    delegate: Rectangle {
                        id: tile
                        required property int index
                        required property string letter
                        required property string text
                        required property string tone

                        objectName: "option:" + index
                        Layout.fillWidth: true
                        implicitHeight: 65
                        radius: 12
                        color: tile.tone === "right" ? Tokens.qcmOptionRight : tile.tone === "wrong" ? Tokens.qcmOptionWrong : tile.tone === "chosen" ? Tokens.qcmOptionChosen : Tokens.qcmOptionNeutral
                        border.color: Tokens.glassBorder

                        Text {
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            verticalAlignment: Text.AlignVCenter
                            text: tile.letter + " - " + tile.text
                            color: Tokens.textPrimary
                            elide: Text.ElideRight
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            font.family: Tokens.titleFont
                            font.pixelSize: Tokens.bodyLargeSize
                        }

                        MouseArea {
                            Accessible.role: Accessible.Button
                            Accessible.name: tile.letter + " - " + tile.text
                            Accessible.onPressAction: run.answer(tile.index)
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: run.answer(tile.index)
                        }
                    }
                }

                QcmStudyFeedback {
                    Layout.fillWidth: true
                    visible: !run.examMode && run.answered
                    correct: run.feedbackRight
                    correctAnswer: run.correctAnswer
                }

                QcmStudyControls {
                    Layout.fillWidth: true
                    visible: !run.examMode
                    run: run
                }
            }
        }

        TrainingButton {
            objectName: "submitButton"
            Layout.fillWidth: true
            visible: run.examMode
            glyph: "\uf00c"
            text: "Soumettre l'examen"
            filled: true
            tint: Tokens.settingsAccent
            onClicked: run.submit()
        }
    }
}
