import QtQuick
import QtQuick.Controls
import Skyvane

// A run of Q/R flash cards: the question, the answer on demand, then known or not yet; the
// score bar counts the first answers. Space and Right reveal, Left goes back (without modifier
// keys).
BackgroundContainer {
    id: page

    property var cards: []

    focus: true
    Keys.onPressed: event => event.accepted = (event.modifiers & ~Qt.KeypadModifier) === Qt.NoModifier && run.key(event.key)
    Component.onCompleted: forceActiveFocus()

    QuizScreenState {
        id: run
        cards: page.cards
        onFinished: (score, total) => {
            finalDialog.text = "Your final score is: " + score + " / " + total;
            finalDialog.open();
        }
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        GlassPanel {
            width: parent.width
            height: 72
            radius: 16

            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -6
                anchors.leftMargin: 8
                IconButton {
                    objectName: "close"
                    glyph: "\uf00d"
                    toolTip: "Fermer"
                    onClicked: Navigation.maybePopRoute()
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "position"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -6
                text: (run.currentIndex + 1) + " / " + run.total
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.bold: true
                font.pixelSize: Tokens.sectionTitleSize
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -6
                anchors.rightMargin: 8

                Item {
                    width: 48
                    height: 44
                    IconButton {
                        anchors.fill: parent
                        visible: run.currentIndex > 0
                        glyph: "\uf060"
                        toolTip: "Question précédente"
                        onClicked: run.previous()
                    }
                }
                IconButton {
                    objectName: "bookmark"
                    glyph: "\uf02e"
                    regular: !run.bookmarked
                    color: Tokens.studyAccent
                    toolTip: run.bookmarked ? "Retirer des favoris" : "Ajouter aux favoris"
                    onClicked: run.toggleBookmark()
                }
                IconButton {
                    objectName: "note"
                    glyph: "\uf249"
                    toolTip: "Note personnelle"
                    onClicked: run.editNote()
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                height: 6
                radius: 3
                color: Tokens.progressTrack
                Rectangle {
                    width: parent.width * (run.total > 0 ? (run.currentIndex + 1) / run.total : 0)
                    height: parent.height
                    radius: 3
                    color: Tokens.studyAccent
                }
            }
        }

        Row {
            width: parent.width
            spacing: 8

            FaIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: "\uf201"
                color: Tokens.textPrimary
                font.pixelSize: 16
            }
            Rectangle {
                id: track
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - percent.width - 16
                height: 10
                radius: 5
                color: Tokens.progressTrack
                clip: true
                Rectangle {
                    id: known
                    width: track.width * run.knownShare
                    height: parent.height
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Tokens.knownStart }
                        GradientStop { position: 1; color: Tokens.knownEnd }
                    }
                }
                Rectangle {
                    x: known.width
                    width: track.width * run.notYetShare
                    height: parent.height
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Tokens.notYetStart }
                        GradientStop { position: 1; color: Tokens.notYetEnd }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                id: percent
                objectName: "percent"
                anchors.verticalCenter: parent.verticalCenter
                text: run.percentText
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.bold: true
            }
        }
    }

    Item {
        id: cardArea
        anchors.top: top.bottom
        anchors.bottom: controls.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        clip: true

        Rectangle {
            id: card
            width: parent.width
            height: parent.height
            x: run.sliding ? 1.5 * width : 0
            radius: 20
            color: Tokens.glassGradientEnd
            border.color: Tokens.glassCardBorder

            Behavior on x {
                NumberAnimation {
                    duration: 400
                    easing.type: Easing.OutCubic
                }
            }

            Flickable {
                anchors.fill: parent
                anchors.margins: 24
                anchors.leftMargin: 64
                anchors.rightMargin: 64
                clip: true
                contentWidth: width
                contentHeight: content.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: content
                    width: parent.width
                    spacing: 16

                    Rectangle {
                        width: chip.implicitWidth + 24
                        height: 28
                        radius: 14
                        color: Tokens.studyChip
                        Row {
                            id: chip
                            anchors.centerIn: parent
                            spacing: 6
                            FaIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "\uf02b"
                                color: Tokens.studyAccent
                                font.pixelSize: 12
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: run.category
                                color: Tokens.studyAccent
                                font.family: Tokens.titleFont
                                font.bold: true
                                font.pixelSize: Tokens.labelSize
                            }
                        }
                    }
                    Text {
                        objectName: "question"
                        width: parent.width
                        text: run.question
                        textFormat: Text.PlainText
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.bold: true
                        font.pixelSize: 24
                        lineHeight: 1.35
                        wrapMode: Text.Wrap
                    }
                    Column {
                        width: parent.width
                        spacing: 16
                        visible: run.showAnswer
                        opacity: run.showAnswer ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 300
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Tokens.glassBorder
                        }
                        Text {
                            objectName: "answer"
                            width: parent.width
                            visible: text !== ""
                            text: run.answerText
                            textFormat: Text.PlainText
                            color: Tokens.emphasisText
                            font.family: Tokens.bodyFont
                            font.pixelSize: 16
                            lineHeight: 1.5
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            model: run.answerImages
                            Image {
                                required property string modelData
                                width: parent.width
                                source: "image://rounded/" + modelData + "?radius=12"
                                sourceSize.width: width
                                fillMode: Image.PreserveAspectFit
                            }
                        }
                    }
                }
            }
        }

        QuizCircleButton {
            objectName: "previousCircle"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 8
            visible: run.currentIndex > 0
            glyph: "\uf053"
            toolTip: "Précédente"
            onClicked: run.previous()
        }
        QuizCircleButton {
            objectName: "revealCircle"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.rightMargin: 8
            visible: !run.showAnswer
            glyph: "\uf06e"
            toolTip: "Afficher"
            onClicked: run.reveal()
        }
    }

    // The answer controls: reveal while the answer is hidden, then known or not yet; the two
    // sets cross-fade.
    Item {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 52

        QuizGlassButton {
            objectName: "reveal"
            width: parent.width
            height: parent.height
            enabled: !run.showAnswer
            visible: opacity > 0
            opacity: run.showAnswer ? 0 : 1
            glyph: "\uf06e"
            text: "Afficher la réponse"
            from: Tokens.revealStart
            to: Tokens.trainingAction
            onClicked: run.reveal()

            Behavior on opacity {
                NumberAnimation {
                    duration: 220
                }
            }
        }

        Row {
            width: parent.width
            height: parent.height
            spacing: 16
            enabled: run.showAnswer
            visible: opacity > 0
            opacity: run.showAnswer ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 220
                }
            }

            QuizGlassButton {
                objectName: "knew"
                width: (parent.width - 16) / 2
                height: parent.height
                glyph: "\uf058"
                text: "Je savais"
                from: Tokens.knownStart
                to: Tokens.knownEnd
                onClicked: run.next(true)
            }
            QuizGlassButton {
                objectName: "notYet"
                width: (parent.width - 16) / 2
                height: parent.height
                glyph: "\uf057"
                text: "Pas encore"
                from: Tokens.notYetStart
                to: Tokens.notYetEnd
                onClicked: run.next(false)
            }
        }
    }

    Dialog {
        id: finalDialog
        objectName: "finalDialog"
        property string text
        anchors.centerIn: parent
        width: Math.min(page.width - 48, 420)
        modal: true
        closePolicy: Popup.NoAutoClose
        title: "Quiz Complete!"
        // The page under it darkened, as under every other dialog.
        Overlay.modal: Rectangle {
            color: Tokens.scrim
        }
        background: Rectangle {
            radius: 16
            color: Tokens.quizDialogSurface
        }
        // The title on the dialog's own panel (the style's header brings a panel of its own).
        header: Text {
            objectName: "finalTitle"
            text: finalDialog.title
            textFormat: Text.PlainText
            color: Tokens.textPrimary
            padding: 24
            bottomPadding: 0
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodyLargeSize
            font.bold: true
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: finalDialog.text
            color: Tokens.textPrimary
            wrapMode: Text.Wrap
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodyLargeSize
        }
        footer: Item {
            implicitWidth: 120
            implicitHeight: 56
            TrainingButton {
                objectName: "finalOk"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "OK"
                onClicked: {
                    finalDialog.close();
                    Navigation.maybePopRoute();
                }
            }
        }
    }
}
