import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// A plain wizard step on a light page: the window bar with dark buttons, the back arrow and
// the step's title, and the row of "Quitter" and the forward button. The carried data go on
// unchanged.
Rectangle {
    id: page

    required property string stepTitle
    // The carried wizard data.
    property var wizard

    color: Tokens.lightPageBackground
    Material.theme: Material.Light

    PlaceholderStepState {
        id: step
        objectName: "stepState"
        wizard: page.wizard
        stepTitle: page.stepTitle
    }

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
        anchors.topMargin: windowBar.height
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            ChartArrowButton {
                objectName: "stepBack"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\uf060"
                size: 18
                color: Tokens.lightPageText
                onClicked: Navigation.popRoute()
            }

            Text {
                anchors.centerIn: parent
                text: page.stepTitle
                color: Tokens.lightPageText
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.pageTitleSize
                font.bold: true
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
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
                text: step.forwardLabel
                fill: Tokens.briefingAccent
                textColor: "white"
                onClicked: step.goForward()
            }
        }
    }
}
