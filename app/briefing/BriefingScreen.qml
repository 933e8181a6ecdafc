pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The flight-dossier entry: the airports, the generate and archive buttons, the dossier
// options and the credit line.
BackgroundContainer {
    id: page

    padding: 16

    BriefingScreenState {
        id: briefing
        objectName: "briefingState"
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Column {
            id: content
            width: Math.min(scroll.availableWidth, 900)
            x: (scroll.availableWidth - width) / 2
            bottomPadding: 16
            spacing: 20

            Item {
                width: content.width
                height: 56

                IconButton {
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uf060"
                    accessibleName: "Retour"
                    onClicked: Navigation.maybePopRoute()
                }

                Text {
                    anchors.centerIn: parent
                    text: "DOSSIER DE VOL"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.screenTitleSize
                    font.bold: true
                    font.letterSpacing: 1.5
                }
            }

            RowLayout {
                width: content.width
                spacing: 12

                AirportInputField {
                    objectName: "departureField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    field: briefing.departure
                    label: "DÉPART"
                    hint: "OACI de départ"
                }

                IconButton {
                    objectName: "swapButton"
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 28
                    glyph: "\uf0ec"
                    accessibleName: "Inverser départ et arrivée"
                    onClicked: briefing.swap()
                }

                AirportInputField {
                    objectName: "arrivalField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    field: briefing.arrival
                    label: "ARRIVÉE"
                    hint: "OACI d'arrivée"
                }
            }

            AirportInputField {
                objectName: "enRouteField"
                width: content.width
                field: briefing.enRoute
                label: "AÉRODROME(S) EN ROUTE"
                hint: "Entrez les OACI en route"
            }

            BriefingButton {
                objectName: "generateButton"
                width: content.width
                text: "Générer Dossier De VOL"
                glyph: "\uf072"
                onClicked: briefing.generate()
            }

            BriefingButton {
                objectName: "archiveButton"
                width: content.width
                text: "Dossiers Générés"
                glyph: "\uf07c"
                outlined: true
                onClicked: briefing.openArchive()
            }

            Text {
                topPadding: 8
                text: "OPTIONS DU DOSSIER"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.bodyLargeSize
                font.bold: true
                font.letterSpacing: 1.2
            }

            Rectangle {
                width: content.width
                height: options.implicitHeight + 16
                radius: 16
                color: Tokens.shadeSoft
                border.color: Tokens.glassBorder

                Column {
                    id: options
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter

                    Repeater {
                        model: briefing.options

                        Item {
                            id: option
                            required property string title
                            required property string glyph
                            required property bool ticked
                            required property int index
                            objectName: "option:" + option.title
                            width: parent ? parent.width : 0
                            height: 52

                            FaIcon {
                                id: optionIcon
                                x: 20
                                width: 24
                                anchors.verticalCenter: parent.verticalCenter
                                text: option.glyph
                                color: Tokens.textPrimary
                                font.pixelSize: 18
                            }

                            Text {
                                textFormat: Text.PlainText
                                anchors.left: optionIcon.right
                                anchors.leftMargin: 16
                                anchors.right: optionSwitch.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: option.title
                                color: Tokens.textPrimary
                                font.pixelSize: Tokens.itemSize
                                elide: Text.ElideRight
                            }

                            Switch {
                                id: optionSwitch
                                objectName: "switch:" + option.title
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                checked: option.ticked
                                Accessible.name: option.title
                                onToggled: briefing.setOption(option.index, checked)

                                indicator: Rectangle {
                                    implicitWidth: 46
                                    implicitHeight: 26
                                    x: optionSwitch.leftPadding
                                    y: (optionSwitch.height - height) / 2
                                    radius: height / 2
                                    color: optionSwitch.checked ? Tokens.switchTrackOn : Tokens.switchTrackOff

                                    Rectangle {
                                        x: optionSwitch.checked ? parent.width - width - 3 : 3
                                        y: 3
                                        width: 20
                                        height: 20
                                        radius: 10
                                        color: Tokens.switchKnob

                                        Behavior on x {
                                            NumberAnimation {
                                                duration: 120
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "credit"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 8
                text: briefing.creditText
                color: Tokens.textSecondary
                font.pixelSize: Tokens.bodySize
                font.weight: Font.Medium
                font.letterSpacing: 1.2

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: briefing.openCredit()
                }
            }
        }
    }
}
