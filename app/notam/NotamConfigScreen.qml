pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The "NOTAMs" step: ICAO codes to search, the location and number filters, the NOTAMs found
// as cards with their check boxes, the ticked ones as chips, and the way on.
Rectangle {
    id: page

    // The carried wizard data.
    property var wizard

    color: Tokens.lightPageBackground
    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent

    NotamConfigScreenState {
        id: screenState
        objectName: "notamState"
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

    FontMetrics {
        id: codesMetrics
        font: codesField.font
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
                text: "NOTAMs"
                color: Tokens.lightPageText
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.pageTitleSize
                font.bold: true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12

            // One to three lines; Enter adds a line.
            ScrollView {
                id: codesScroll
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(codesField.implicitHeight, codesField.topPadding + codesField.bottomPadding + 3 * codesMetrics.lineSpacing)

                background: Rectangle {
                    radius: 10
                    color: Tokens.lightCardSurface
                    border.color: codesField.activeFocus ? Tokens.briefingAccent : Tokens.lightOutline
                }

                TextArea {
                    textFormat: TextEdit.PlainText
                    id: codesField
                    objectName: "codesField"
                    Accessible.name: "ICAO codes"
                    wrapMode: TextArea.Wrap
                    leftPadding: 12
                    rightPadding: 12
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.fieldTextSize
                    placeholderText: "Enter one or more ICAO codes (e.g., GMMX GMAD GMMN) separated by spaces, commas, or new lines"
                    background: null
                    onTextChanged: screenState.codesText = text
                }
            }

            ChartStepButton {
                objectName: "searchButton"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 120
                text: "Search"
                fill: Tokens.briefingAccent
                textColor: Tokens.textPrimary
                onClicked: screenState.search()
            }
        }

        RowLayout {
            objectName: "filterRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            visible: screenState.hasNotams
            spacing: 12

            ChartDropDown {
                objectName: "locationFilter"
                Layout.preferredWidth: 160
                visible: screenState.showLocationFilter
                hint: "All"
                accessibleName: "Location"
                model: screenState.locationChoices
                chosenIndex: screenState.locationIndex
                chosenText: screenState.locationFilter
                onChosen: (index) => screenState.chooseLocation(index)
            }

            TextField {
                id: numberField
                objectName: "numberField"
                Layout.fillWidth: true
                color: Tokens.lightPageText
                placeholderText: "Search by NOTAM ID..."
                Accessible.name: "NOTAM ID"
                onTextChanged: screenState.numberQuery = text
            }

            CheckBox {
                objectName: "selectAllBox"
                text: "All"
                checkable: false
                checked: screenState.allSelected
                onClicked: screenState.setAllSelected(!screenState.allSelected)
            }
        }

        // The ticked NOTAMs; past 140 pixels the chips scroll.
        Flickable {
            id: chipsFlick
            objectName: "chips"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.preferredHeight: Math.min(chipsFlow.implicitHeight, 140)
            visible: screenState.hasSelection
            contentHeight: chipsFlow.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            CentredFlow {
                id: chipsFlow
                width: chipsFlick.width
                height: implicitHeight
                spacing: 8
                rowSpacing: 8

                Repeater {
                    model: screenState.selection

                    ChartChip {
                        id: chip
                        required property int index
                        required property string title
                        objectName: "chip:" + chip.title
                        text: chip.title
                        onRemoved: screenState.removeSelectedAt(chip.index)
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "failureBanner"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            visible: screenState.failureBanner !== ""
            text: screenState.failureBanner
            color: Tokens.danger
            font.pixelSize: Tokens.bodySize
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12

            BusyRing {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: screenState.loading
                running: screenState.loading
            }

            Text {
                textFormat: Text.PlainText
                objectName: "mainMessage"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: screenState.message !== ""
                text: screenState.message
                color: screenState.messageIsError ? Tokens.danger : Tokens.lightPageText
                font.pixelSize: Tokens.bodyLargeSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            ListView {
                id: list
                objectName: "notamList"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: screenState.showList
                model: screenState.notams
                spacing: 10
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                delegate: NotamCard {
                    id: card
                    width: card.ListView.view.width
                    onToggled: screenState.toggleAt(card.index)
                    onOpened: screenState.previewAt(card.index)
                }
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
                text: "Quitter"
                fill: Tokens.lightPageSecondaryFill
                textColor: Tokens.lightPageText
                onClicked: Navigation.popToFirst()
            }

            ChartStepButton {
                objectName: "forwardButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: screenState.forwardLabel
                fill: Tokens.briefingAccent
                textColor: Tokens.textPrimary
                onClicked: screenState.goForward()
            }
        }
    }
}
