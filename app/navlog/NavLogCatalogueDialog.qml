pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The catalogue of pre-filled logs: a destination, a direction ("Sens") and a model, then
// "Valider". It opens and closes as the step's state says.
Dialog {
    id: dialog
    // A popup takes its font from the window, not from the view's root: its buttons as written.
    font.capitalization: Font.MixedCase

    required property NavLogScreenState step

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent
    Material.background: Tokens.lightCardSurface

    onClosed: dialog.step.cancelCatalogue()

    Connections {
        target: dialog.step
        function onCatalogueChanged() {
            if (dialog.step.catalogueOpen)
                dialog.open()
            else
                dialog.close()
        }
    }

    header: RowLayout {
        spacing: 12

        FaIcon {
            Layout.leftMargin: 20
            Layout.topMargin: 20
            Layout.alignment: Qt.AlignTop
            text: "\uf279"
            color: Tokens.briefingAccent
            font.pixelSize: 22
        }

        ColumnLayout {
            Layout.topMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            spacing: 4

            Text {
                text: "LOG pré-rempli"
                color: Tokens.lightPageText
                font.pixelSize: Tokens.sectionTitleSize
                font.bold: true
            }

            Text {
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                text: "Choisissez la destination, le sens (aller/retour) puis le modèle de LOG."
                color: Tokens.lightPageSecondaryText
                font.pixelSize: Tokens.captionSize
                wrapMode: Text.Wrap
            }
        }
    }

    contentItem: ScrollView {
        implicitWidth: 460
        implicitHeight: Math.min(420, contentHeight)
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: parent.width
            spacing: 12

            NavLogCatalogueCard {
                Layout.fillWidth: true
                title: "Destination"

                ChartDropDown {
                    objectName: "destinationPicker"
                    accessibleName: "Destination"
                    Layout.fillWidth: true
                    model: dialog.step.destinations
                    chosenIndex: dialog.step.destinationIndex
                    chosenText: dialog.step.destinations[dialog.step.destinationIndex] ?? ""
                    onChosen: (index) => dialog.step.chooseDestination(index)
                }
            }

            NavLogCatalogueCard {
                Layout.fillWidth: true
                title: "Sens"

                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    Repeater {
                        model: dialog.step.directions

                        NavLogDirectionChip {
                            required property string modelData
                            required property int index
                            objectName: "direction:" + modelData
                            text: modelData
                            chosen: index === dialog.step.directionIndex
                            onClicked: dialog.step.chooseDirection(index)
                        }
                    }
                }
            }

            NavLogCatalogueCard {
                Layout.fillWidth: true
                title: "Modèle de LOG"

                Text {
                    objectName: "noModel"
                    visible: dialog.step.modelLabels.length === 0
                    text: "Aucun modèle disponible pour ce choix."
                    color: Tokens.lightPageError
                    font.pixelSize: Tokens.bodySize
                }

                RowLayout {
                    objectName: "singleModel"
                    visible: dialog.step.modelLabels.length === 1
                    spacing: 8

                    FaIcon {
                        text: "\uf15b"
                        color: Tokens.briefingAccent
                        font.pixelSize: 16
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: dialog.step.modelFileName
                        color: Tokens.lightPageText
                        font.pixelSize: Tokens.bodySize
                    }
                }

                ChartDropDown {
                    objectName: "modelPicker"
                    accessibleName: "Modèle de LOG"
                    Layout.fillWidth: true
                    visible: dialog.step.modelLabels.length > 1
                    model: dialog.step.modelLabels
                    chosenIndex: dialog.step.modelIndex
                    chosenText: dialog.step.modelLabels[dialog.step.modelIndex] ?? ""
                    onChosen: (index) => dialog.step.chooseModel(index)
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        Button {
            objectName: "cancelCatalogue"
            text: "Annuler"
            flat: true
            onClicked: dialog.close()
        }

        Button {
            objectName: "validateCatalogue"
            Accessible.name: "Valider"
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
            enabled: dialog.step.canValidate
            highlighted: true
            onClicked: dialog.step.validate()

            contentItem: Row {
                spacing: 8

                FaIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\uf00c"
                    color: Tokens.textPrimary
                    font.pixelSize: 14
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Valider"
                    color: Tokens.textPrimary
                    font.pixelSize: Tokens.bodySize
                    font.bold: true
                }
            }
        }
    }
}
