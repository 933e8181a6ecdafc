pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The frame of a chart step on a light page: the window bar with dark buttons, a header with
// the back arrow and the title, two tabs, the chips of the chosen charts, the current tab's
// content, and the row of "Quitter" and the forward button.
Rectangle {
    id: page

    property string title
    property var tabTitles: []
    // The step's state: its current tab, the chips of its chosen charts and the way on.
    property ChartStepState stepState
    readonly property int currentTab: page.stepState ? page.stepState.currentTab : 0
    // One "label" per chosen chart: the delete mark calls stepState.removeChartAt(index).
    readonly property RowListModel chips: page.stepState ? page.stepState.chips : null
    readonly property string forwardLabel: page.stepState ? page.stepState.forwardLabel : ""
    readonly property bool forwardEnabled: page.stepState ? page.stepState.hasSelection : false
    property color forwardColor: Tokens.briefingAccent
    default property alias tabs: stack.data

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
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: page.title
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
            onCurrentIndexChanged: if (page.stepState) page.stepState.currentTab = currentIndex

            Repeater {
                model: page.tabTitles

                TabButton {
                    id: tab
                    required property string modelData
                    text: modelData
                    font.bold: true
                    contentItem: ControlText {
                        control: tab
                        color: !tab.enabled ? tab.Material.hintTextColor : tab.down || tab.checked ? tab.Material.accentColor : tab.Material.foreground
                    }
                    // The names as they are written, not upper-cased by the style.
                    font.capitalization: Font.MixedCase
                }
            }
        }

        Binding {
            target: tabBar
            property: "currentIndex"
            value: page.currentTab
        }

        CentredFlow {
            objectName: "chips"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.preferredHeight: implicitHeight
            visible: page.chips !== null && page.chips.count > 0
            spacing: 8
            rowSpacing: 8

            Repeater {
                model: page.chips

                ChartChip {
                    id: chip
                    required property string label
                    required property int index
                    objectName: "chip:" + chip.label
                    text: chip.label
                    onRemoved: page.stepState.removeChartAt(chip.index)
                }
            }
        }

        StackLayout {
            id: stack
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.currentTab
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
                text: page.forwardLabel
                enabled: page.forwardEnabled
                fill: page.forwardEnabled ? page.forwardColor : Tokens.lightDisabledFill
                textColor: Tokens.textPrimary
                onClicked: page.stepState.goForward()
            }
        }
    }
}
