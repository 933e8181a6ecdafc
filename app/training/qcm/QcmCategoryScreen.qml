import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "QCM": the choice of categories, mode and size of a run.
BackgroundContainer {
    id: page

    padding: 16

    QcmCategoryScreenState {
        id: choice
        objectName: "categoryState"
        gridWidth: content.width
        Component.onCompleted: start()
    }

    BusyRing {
        anchors.centerIn: parent
        visible: choice.loading
        running: visible
        Material.accent: Tokens.textPrimary
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: choice.errorText.length > 0 || choice.noQuestions
        text: choice.errorText.length > 0 ? choice.errorText : "No questions found."
        color: Tokens.textPrimary
        font.family: Tokens.titleFont
        font.pixelSize: Tokens.bodyLargeSize
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !choice.loading && choice.errorText.length === 0 && !choice.noQuestions
        contentHeight: content.implicitHeight + 16
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.width
            spacing: 16

            readonly property bool narrow: choice.stacked(width)

            GridLayout {
                Layout.fillWidth: true
                columns: content.narrow ? 3 : 4
                rowSpacing: 8

                IconButton {
                    Layout.row: 0
                    Layout.column: 0
                    glyph: "\uf060"
                    toolTip: "Retour"
                    onClicked: choice.back()
                }

                FillColumn {
                    objectName: "titleBlock"
                    Layout.row: content.narrow ? 1 : 0
                    Layout.column: content.narrow ? 0 : 1
                    Layout.columnSpan: content.narrow ? 3 : 1
                    spacing: 2

                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "QCM"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.pixelSize: 30
                        font.weight: Font.Black
                    }

                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Questions à choix multiples"
                        color: Tokens.textSecondary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.bodySize
                    }
                }

                Item {
                    Layout.fillWidth: content.narrow
                    Layout.row: 0
                    Layout.column: content.narrow ? 1 : 2
                    visible: content.narrow
                }

                Row {
                    Layout.row: 0
                    Layout.column: content.narrow ? 2 : 3

                    IconButton {
                        objectName: "examsButton"
                        glyph: "\uf1da"
                        toolTip: "Mes examens"
                        onClicked: choice.openExams()
                    }

                    IconButton {
                        glyph: "\uf02e"
                        toolTip: "Favoris"
                        onClicked: choice.openBookmarks()
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: content.narrow ? 1 : 2

                FillColumn {
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: content.narrow ? Text.AlignHCenter : Text.AlignLeft
                        text: "Questions à choix multiples (QCM)"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.pixelSize: 20
                        font.bold: true
                        wrapMode: Text.Wrap
                    }

                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: content.narrow ? Text.AlignHCenter : Text.AlignLeft
                        text: "Choisissez vos catégories et lancez une session"
                        color: Tokens.textSecondary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.bodySize
                        elide: Text.ElideRight
                    }
                }

                Row {
                    objectName: "titleBarButtons"
                    Layout.alignment: content.narrow ? Qt.AlignHCenter : Qt.AlignRight
                    spacing: 4

                    Button {
                        objectName: "selectAllButton"
                        visible: choice.canSelectAll
                        text: "Tout sélectionner"
                        flat: true
                        Material.foreground: Tokens.textPrimary
                        onClicked: choice.selectAll()
                    }

                    Button {
                        objectName: "clearButton"
                        visible: choice.anySelected
                        text: "Effacer"
                        flat: true
                        Material.foreground: Tokens.textSecondary
                        onClicked: choice.clear()
                    }
                }
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Sélectionnez des catégories"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodyLargeSize
                font.bold: true
            }

            GridLayout {
                id: grid
                Layout.fillWidth: true
                columns: choice.columns(content.width)
                rowSpacing: 12
                columnSpacing: 12

                Repeater {
                    model: choice.categories

                    QcmCategoryTile {
                        Layout.preferredWidth: choice.tileWidth
                        Layout.preferredHeight: choice.tileHeight
                    }
                }
            }

            GlassPanel {
                Layout.fillWidth: true
                visible: choice.anySelected
                implicitHeight: panel.implicitHeight + 32

                ColumnLayout {
                    id: panel
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        visible: !choice.examMode

                        Text {
                            Layout.fillWidth: true
                            text: "Nombre de questions"
                            color: Tokens.textPrimary
                            font.family: Tokens.titleFont
                            font.bold: true
                        }

                        Rectangle {
                            implicitWidth: countText.implicitWidth + 24
                            implicitHeight: 28
                            radius: 14
                            color: Tokens.qcmCountChip

                            Text {
                                textFormat: Text.PlainText
                                id: countText
                                anchors.centerIn: parent
                                objectName: "countPill"
                                text: String(choice.questionCount)
                                color: Tokens.textPrimary
                                font.family: Tokens.titleFont
                                font.bold: true
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: !choice.examMode

                        IconButton {
                            glyph: "\uf068"
                            accessibleName: "Moins"
                            enabled: choice.questionCount > 1
                            onClicked: choice.decrement()
                        }

                        Slider {
                            Layout.fillWidth: true
                            from: 1
                            to: Math.max(choice.maximum, 1.001)
                            stepSize: 1
                            snapMode: Slider.SnapAlways
                            value: choice.questionCount
                            onMoved: choice.questionCount = Math.round(value)
                        }

                        IconButton {
                            glyph: "\uf067"
                            accessibleName: "Plus"
                            enabled: choice.questionCount < choice.maximum
                            onClicked: choice.increment()
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        visible: !choice.examMode
                        text: "max: " + choice.maximum
                        color: Tokens.textSecondary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.captionSize
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: choice.examMode

                        Text {
                            Layout.fillWidth: true
                            text: "Durée d'examen"
                            color: Tokens.textPrimary
                            font.family: Tokens.titleFont
                            font.bold: true
                        }

                        PlainComboBox {
                            model: choice.durationLabels
                            currentIndex: choice.durationIndex
                            onActivated: (index) => choice.durationIndex = index
                        }
                    }

                    Text {
                        text: "Mode"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.bold: true
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Rectangle {
                            id: studySegment
                            Layout.fillWidth: true
                            implicitHeight: 40
                            radius: 10
                            color: !choice.examMode ? Tokens.qcmSelectedSurface : Tokens.panelSurface
                            border.color: !choice.examMode ? Tokens.qcmAccent : Tokens.glassBorder
                            Behavior on color { ColorAnimation { duration: 180 } }

                            Text {
                                anchors.centerIn: parent
                                text: "Étude"
                                color: Tokens.textPrimary
                                font.family: Tokens.titleFont
                                font.bold: !choice.examMode
                            }

                            MouseArea {
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: "Étude"
                                Accessible.checkable: true
                                Accessible.checked: !choice.examMode
                                Accessible.onPressAction: choice.examMode = false
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: choice.examMode = false
                            }
                        }

                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 40
                            radius: 10
                            color: choice.examMode ? Tokens.qcmSelectedSurface : Tokens.panelSurface
                            border.color: choice.examMode ? Tokens.qcmAccent : Tokens.glassBorder
                            Behavior on color { ColorAnimation { duration: 180 } }

                            Text {
                                anchors.centerIn: parent
                                text: "Examen"
                                color: Tokens.textPrimary
                                font.family: Tokens.titleFont
                                font.bold: choice.examMode
                            }

                            MouseArea {
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: "Examen"
                                Accessible.checkable: true
                                Accessible.checked: choice.examMode
                                Accessible.onPressAction: choice.examMode = true
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: choice.examMode = true
                            }
                        }
                    }

                    TrainingButton {
                        Layout.fillWidth: true
                        implicitHeight: 56
                        objectName: "startButton"
                        glyph: "\uf04b"
                        text: "Commencer"
                        onClicked: choice.startQuiz()
                    }
                }
            }
        }
    }
}
