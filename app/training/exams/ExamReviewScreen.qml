import QtQuick
import QtQuick.Layouts
import Skyvane

// "Révision de l'examen": a record question by question.
BackgroundContainer {
    id: page

    property var record

    padding: 16

    ExamReviewScreenState {
        id: review
        objectName: "reviewState"
        record: page.record
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                glyph: "\uf060"
                accessibleName: "Retour"
                onClicked: Navigation.maybePopRoute()
            }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Révision de l'examen"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.pageTitleSize
                font.bold: true
            }

            Item {
                implicitWidth: 44
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight + 28
            radius: 16
            color: Tokens.panelSurface
            border.color: Tokens.glassBorder

            ColumnLayout {
                id: summary
                anchors.fill: parent
                anchors.margins: 14
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true

                    FillColumn {
                        spacing: 2

                        Text {
                            text: "Examen"
                            color: Tokens.textPrimary
                            font.family: Tokens.titleFont
                            font.bold: true
                        }

                        Text {
                            textFormat: Text.PlainText
                            text: review.dateText
                            color: Tokens.textSecondary
                            font.family: Tokens.titleFont
                            font.pixelSize: Tokens.captionSize
                        }
                    }

                    Rectangle {
                        objectName: "scoreBadge"
                        implicitWidth: badge.implicitWidth + 20
                        implicitHeight: 28
                        radius: 14
                        color: Tokens.qcmAccent

                        Text {
                            textFormat: Text.PlainText
                            id: badge
                            anchors.centerIn: parent
                            text: review.badgeText
                            color: Tokens.textOnBright
                            font.family: Tokens.titleFont
                            font.bold: true
                        }
                    }
                }

                Flow {
                    id: chips
                    Layout.fillWidth: true
                    spacing: 8

                    ExamChip { glyph: "\uf2f2"; text: review.durationText }
                    ExamChip { objectName: "categoriesChip"; visible: review.categoriesText.length > 0; glyph: "\uf02b"; text: review.categoriesText; maxWidth: chips.width }
                }

                GridLayout {
                    id: toolbar
                    Layout.fillWidth: true
                    readonly property bool narrow: review.toolbarStacked(width)
                    columns: narrow ? 1 : 4
                    columnSpacing: 8

                    FilterChip {
                        objectName: "mistakesFilter"
                        text: "Afficher uniquement les erreurs"
                        checked: review.onlyMistakes
                        onToggled: review.onlyMistakes = checked
                    }

                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: toolbar.narrow
                        visible: review.onlyMistakes
                        text: review.errorsText
                        color: Tokens.textSecondary
                        font.family: Tokens.titleFont
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        wrapMode: Text.Wrap
                    }

                    Item {
                        Layout.fillWidth: true
                        visible: !toolbar.narrow
                    }

                    TrainingButton {
                        Layout.fillWidth: toolbar.narrow
                        Layout.minimumHeight: 44
                        Layout.topMargin: toolbar.narrow ? 8 : 0
                        enabled: review.canRetest
                        filled: true
                        tint: Tokens.retestTint
                        glyph: "\uf01e"
                        text: "Re-test erreurs"
                        onClicked: review.retestMistakes()
                    }
                }
            }
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: review.cards

            delegate: ReviewQuestionCard {
                width: ListView.view.width
            }
        }
    }
}
