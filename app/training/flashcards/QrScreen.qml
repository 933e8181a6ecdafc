pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Skyvane

// The Q/R entry: tick categories of the bank, choose how many cards, and start a run of cards
// drawn at random from them.
BackgroundContainer {
    id: page

    QrScreenState {
        id: selection
        Component.onCompleted: load()
    }

    BusyRing {
        anchors.centerIn: parent
        visible: selection.loading
        running: visible
    }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.margins: 16
        visible: !selection.loading
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: body.width
            spacing: 16

            Item {
                width: parent.width
                height: 56

                IconButton {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf060"
                    toolTip: "Retour"
                    onClicked: Navigation.maybePopRoute()
                }

                Column {
                    anchors.centerIn: parent
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Q/R"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.bold: true
                        font.pixelSize: Tokens.pageTitleSize
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Questions / Réponses"
                        color: Tokens.textSecondary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.labelSize
                    }
                }

                IconButton {
                    objectName: "bookmarks"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf02e"
                    toolTip: "Favoris"
                    onClicked: selection.openBookmarks()
                }
            }

            QrTitlePanel {
                objectName: "titlePanel"
                width: parent.width
                height: implicitHeight
                title: "Questions / Réponses (Q/R)"
                subtitle: "Choisissez vos catégories et lancez une session"
                showSelectAll: selection.categories.count > 0 && !selection.allSelected
                showClear: selection.anySelected
                onSelectAll: selection.selectAll()
                onClear: selection.clearSelection()
            }

            Text {
                text: "Sélectionnez des catégories"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.bold: true
                font.pixelSize: Tokens.bodyLargeSize
            }

            Text {
                width: parent.width
                visible: selection.categories.count === 0
                text: "No categories found.\nCheck qr_data.txt format."
                color: Tokens.textSecondary
                horizontalAlignment: Text.AlignHCenter
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodyLargeSize
            }

            CatalogueWrap {
                id: grid
                objectName: "categories"
                readonly property int cols: column.width >= 1100 ? 4 : column.width >= 820 ? 3 : column.width >= 560 ? 2 : 1
                readonly property real ratio: cols >= 3 ? 2.8 : cols === 2 ? 3.0 : 3.6
                width: column.width
                height: implicitHeight
                centred: false
                spacing: 16
                itemWidth: Math.floor((width - (cols - 1) * spacing) / cols)
                itemHeight: itemWidth / ratio

                Repeater {
                    model: selection.categories

                    Rectangle {
                        id: tile
                        required property string name
                        required property int cardCount
                        required property bool selected
                        radius: 16
                        color: Tokens.glassGradientEnd
                        border.width: tile.selected ? 2 : 1
                        border.color: tile.selected ? Tokens.qrSelection : Tokens.qrTileBorder

                        Behavior on border.color {
                            ColorAnimation {
                                duration: 180
                            }
                        }

                        // The glow of a ticked tile.
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -4
                            z: -1
                            radius: 20
                            color: "transparent"
                            border.width: 4
                            border.color: Tokens.qrSelection
                            opacity: tile.selected ? 0.35 : 0

                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 180
                                }
                            }
                        }

                        Row {
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12

                            FaIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                text: tile.selected ? "\uf058" : "\uf61f"
                                color: tile.selected ? Tokens.qrSelection : Tokens.textPrimary
                                font.pixelSize: 24
                            }

                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 48
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    text: tile.name
                                    color: Tokens.textPrimary
                                    font.family: Tokens.titleFont
                                    font.bold: true
                                    font.pixelSize: Tokens.itemSize
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: tile.cardCount + " questions"
                                    color: Tokens.textSecondary
                                    font.family: Tokens.titleFont
                                    font.pixelSize: Tokens.labelSize
                                }
                            }
                        }

                        MouseArea {
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: tile.name
                            Accessible.checkable: true
                            Accessible.checked: tile.selected
                            Accessible.onToggleAction: selection.toggleCategory(tile.name)
                            Accessible.onPressAction: selection.toggleCategory(tile.name)
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: selection.toggleCategory(tile.name)
                        }
                    }
                }
            }

            Rectangle {
                objectName: "countPanel"
                width: parent.width
                visible: selection.anySelected
                height: countColumn.implicitHeight + 24
                radius: 16
                color: Tokens.glassGradientEnd
                border.color: Tokens.glassBorder

                Column {
                    id: countColumn
                    anchors.centerIn: parent
                    width: parent.width - 24
                    spacing: 8

                    Item {
                        width: parent.width
                        height: 28
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Nombre de questions"
                            color: Tokens.textPrimary
                            font.family: Tokens.titleFont
                            font.bold: true
                            font.pixelSize: Tokens.bodyLargeSize
                        }
                        Rectangle {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: pill.implicitWidth + 20
                            height: 26
                            radius: 13
                            color: Tokens.qrSelectionPill
                            Text {
                                textFormat: Text.PlainText
                                id: pill
                                anchors.centerIn: parent
                                text: Math.round(selection.questionCount)
                                color: Tokens.textPrimary
                                font.family: Tokens.titleFont
                                font.bold: true
                            }
                        }
                    }

                    Row {
                        width: parent.width
                        spacing: 8

                        QrRoundButton {
                            objectName: "minus"
                            Accessible.name: "Moins"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\uf068"
                            enabled: selection.questionCount > 1
                            onClicked: selection.decrement()
                        }
                        Slider {
                            id: slider
                            objectName: "slider"
                            width: parent.width - 2 * 40 - 16
                            anchors.verticalCenter: parent.verticalCenter
                            from: 1
                            to: Math.max(1, selection.maxQuestions)
                            stepSize: 1
                            snapMode: Slider.SnapAlways
                            value: selection.questionCount
                            onMoved: selection.questionCount = value

                            // The value label over the handle while it is dragged.
                            PlainToolTip {
                                parent: slider.handle
                                delay: 0
                                visible: slider.pressed
                                text: Math.round(selection.questionCount)
                            }
                        }
                        QrRoundButton {
                            objectName: "plus"
                            Accessible.name: "Plus"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\uf067"
                            enabled: selection.questionCount < selection.maxQuestions
                            onClicked: selection.increment()
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: "max: " + selection.maxQuestions
                        color: Tokens.textSecondary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.labelSize
                    }
                }
            }

            Rectangle {
                objectName: "start"
                width: parent.width
                height: 50
                radius: 12
                enabled: selection.anySelected
                color: enabled ? Tokens.studyAccent : Tokens.disabledFill
                opacity: enabled ? 1 : 0.5

                Text {
                    anchors.centerIn: parent
                    text: "Lancer le quiz"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.bold: true
                    font.pixelSize: Tokens.buttonTextSize
                }

                MouseArea {
                    Accessible.role: Accessible.Button
                    Accessible.name: "Lancer le quiz"
                    Accessible.onPressAction: if (parent.enabled) selection.startQuiz()
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: selection.startQuiz()
                }
            }
        }
    }
}
