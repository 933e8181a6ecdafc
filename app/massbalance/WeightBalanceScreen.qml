import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The "Masse et Centrage" step: a tab per aircraft type with its load form, results and CG
// envelope chart, and the way on to the dossier's generation with the balance sheet.
Rectangle {
    id: page

    // The carried wizard data.
    property var wizard

    color: Tokens.lightPageBackground
    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent

    WeightBalanceScreenState {
        id: screenState
        objectName: "weightBalanceState"
        wizard: page.wizard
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
                accessibleName: "Retour"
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
                text: "Masse et Centrage"
                color: Tokens.lightPageText
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.pageTitleSize
                font.bold: true
            }
        }

        TabBar {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            Material.background: Tokens.lightCardSurface
            Material.accent: Tokens.lightTabAccent
            onCurrentIndexChanged: screenState.currentTab = currentIndex

            Repeater {
                model: [screenState.da40.name, screenState.da42.name]

                TabButton {
                    id: tab
                    required property string modelData
                    objectName: "tab:" + modelData
                    text: modelData
                    font.bold: true
                    contentItem: ControlText {
                        control: tab
                        color: !tab.enabled ? tab.Material.hintTextColor : tab.down || tab.checked ? tab.Material.accentColor : tab.Material.foreground
                    }
                    font.capitalization: Font.MixedCase
                }
            }
        }

        Binding {
            target: tabBar
            property: "currentIndex"
            value: screenState.currentTab
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screenState.currentTab

            MassBalanceTab {
                objectName: "da40Tab"
                sheet: screenState.da40
                screenState: screenState
                shown: screenState.currentTab === 0
            }

            MassBalanceTab {
                objectName: "da42Tab"
                sheet: screenState.da42
                screenState: screenState
                shown: screenState.currentTab === 1
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 16

            ChartStepButton {
                objectName: "quitButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 50
                text: "Quitter"
                fill: Tokens.lightPageSecondaryFill
                textColor: Tokens.lightPageText
                onClicked: Navigation.popToFirst()
            }

            GenerateButton {
                objectName: "forwardButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: screenState.forwardLabel
                busyText: screenState.generatingLabel
                busy: screenState.isGenerating
                onClicked: screenState.goForward()
            }
        }
    }
}
