import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The frame of a wizard step that holds a PDF, on a light page: the window bar with dark
// buttons, the header with the back arrow, the title and an optional action at the right, the
// step's content, and the row of "Quitter" and the forward button.
Rectangle {
    id: page

    property string title
    property PdfStepState stepState
    property int padding: 16
    property int titleWeight: Font.Bold
    // An icon button at the right of the title while a glyph is set; an empty space of the
    // same width otherwise.
    property string actionGlyph
    property string actionToolTip
    signal actionClicked
    default property alias content: body.data

    color: Tokens.lightPageBackground
    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent

    AppWindowBar {
        id: windowBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        lightPage: true
        buttonColors: LightPageButtonColors {}
        closeButtonColors: LightPageCloseColors {}
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: windowBar.height + page.padding
        anchors.leftMargin: page.padding
        anchors.rightMargin: page.padding
        anchors.bottomMargin: page.padding
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            Item {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48

                ChartArrowButton {
                    objectName: "stepBack"
                    accessibleName: "Retour"
                    anchors.centerIn: parent
                    glyph: "\uf060"
                    size: 18
                    color: Tokens.lightPageText
                    onClicked: Navigation.popRoute()
                }
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: page.title
                horizontalAlignment: Text.AlignHCenter
                color: Tokens.lightPageText
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.pageTitleSize
                font.weight: page.titleWeight
            }

            Item {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48

                ToolButton {
                    id: headerAction
                    objectName: "headerAction"
                    anchors.fill: parent
                    visible: page.actionGlyph !== ""
                    Accessible.name: page.actionToolTip
                    onClicked: page.actionClicked()

                    PlainToolTip {
                        text: page.actionToolTip
                        visible: headerAction.hovered && page.actionToolTip !== ""
                        delay: 0
                    }

                    contentItem: FaIcon {
                        text: page.actionGlyph
                        color: Tokens.lightPageIcon
                        font.pixelSize: 20
                    }
                }
            }
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ChartStepButton {
                objectName: "quitButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Quitter"
                fill: Tokens.lightPageSecondaryFill
                textColor: Tokens.lightPageText
                onClicked: Navigation.popToFirst()
            }

            ChartStepButton {
                objectName: "forwardButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: page.stepState ? page.stepState.forwardLabel : ""
                fill: Tokens.briefingAccent
                textColor: Tokens.textPrimary
                onClicked: page.stepState.goForward()
            }
        }
    }
}
