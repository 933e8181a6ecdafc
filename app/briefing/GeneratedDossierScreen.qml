import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The end of the wizard: what the steps carried, on a dark gradient page, and the way back.
Item {
    id: page

    // The carried wizard data.
    property var wizard

    WizardSummaryState {
        id: summary
        objectName: "summaryState"
        wizard: page.wizard
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: "#0F2027"
            }
            GradientStop {
                position: 0.5
                color: "#203A43"
            }
            GradientStop {
                position: 1
                color: "#2C5364"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: windowBar.height + 16
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
        spacing: 16

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Dossier de vol"
            color: "white"
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.screenTitleSize
            font.bold: true
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            Column {
                id: list
                width: Math.min(scroll.availableWidth, 720)
                x: (scroll.availableWidth - width) / 2
                spacing: 18

                DossierSummarySection {
                    objectName: "sections"
                    width: list.width
                    title: "Sections choisies"
                    lines: summary.selectedOptions
                    emptyText: "Aucune"
                }

                DossierSummarySection {
                    objectName: "airports"
                    width: list.width
                    title: "Aéroports"
                    lines: summary.airportsCsv.length > 0 ? [summary.airportsCsv] : []
                    emptyText: "Aucun"
                }

                DossierSummarySection {
                    objectName: "temsiCharts"
                    width: list.width
                    title: "Cartes TEMSI"
                    lines: summary.temsiCharts
                    emptyText: "Aucune"
                }

                DossierSummarySection {
                    objectName: "wintemCharts"
                    width: list.width
                    title: "Cartes WINTEM"
                    lines: summary.wintemCharts
                    emptyText: "Aucune"
                }

                DossierSummarySection {
                    objectName: "notams"
                    width: list.width
                    title: "NOTAMs"
                    lines: summary.notamCount > 0 ? [summary.notamCount + " NOTAM(s) sélectionné(s)"] : []
                    emptyText: "Aucun"
                }

                DossierSummarySection {
                    objectName: "documents"
                    width: list.width
                    title: "Documents"
                    lines: ["LOG de navigation : " + (summary.hasNavLog ? "présent" : "absent"),
                        "Plan de vol : " + (summary.hasFlightPlan ? "présent" : "absent"),
                        "Masse et centrage : " + (summary.hasBalanceSheet ? "présent" : "absent")]
                }
            }
        }

        ChartStepButton {
            objectName: "quitButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(320, page.width - 48)
            text: "Quitter"
            fill: Tokens.briefingAccent
            textColor: "white"
            onClicked: Navigation.popToFirst()
        }
    }

    AppWindowBar {
        id: windowBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
