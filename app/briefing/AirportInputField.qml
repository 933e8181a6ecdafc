pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Skyvane

// One airport field of the briefing screen: its label, the text field with the take-off icon,
// the chips of the airports picked and the suggestions under the field.
Column {
    id: root

    required property AirportFieldState field
    property string label
    property string hint

    spacing: 8

    Text {
        textFormat: Text.PlainText
        text: root.label
        color: Tokens.textPrimary
        font.pixelSize: Tokens.labelSize
        font.bold: true
        font.letterSpacing: 1.2
    }

    TextField {
        id: input
        objectName: "airportInput"
        width: root.width
        leftPadding: 44
        color: Tokens.textPrimary
        placeholderText: root.hint
        Accessible.name: root.label
        text: root.field.text
        onTextEdited: root.field.text = text

        FaIcon {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "\uf5b0"
            color: Tokens.textSecondary
            font.pixelSize: 16
        }
    }

    Flow {
        width: root.width
        visible: root.field.airports.count > 0
        spacing: 8

        Repeater {
            model: root.field.airports

            Rectangle {
                id: chip
                required property string icaoCode
                objectName: "chip:" + chip.icaoCode
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: 32
                radius: height / 2
                color: Tokens.airportChip
                border.color: Tokens.airportChipBorder

                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 8

                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.icaoCode
                        color: Tokens.textPrimary
                        font.pixelSize: Tokens.bodySize
                        font.bold: true
                    }

                    FaIcon {
                        objectName: "chipDelete"
                        Accessible.ignored: false
                        Accessible.role: Accessible.Button
                        Accessible.name: "Retirer " + chip.icaoCode
                        Accessible.onPressAction: root.field.remove(chip.icaoCode)
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\uf057"
                        color: deleteArea.containsMouse ? Tokens.textPrimary : Tokens.textSecondary
                        font.pixelSize: 15

                        MouseArea {
                            id: deleteArea
                            anchors.fill: parent
                            anchors.margins: -6
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.field.remove(chip.icaoCode)
                        }
                    }
                }
            }
        }
    }

    Popup {
        objectName: "suggestions"
        x: input.x
        y: input.y + input.height + 2
        width: input.width
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: input.activeFocus && root.field.suggestions.count > 0

        // Opaque: nothing of the page under it shows through its rows.
        background: Rectangle {
            objectName: "suggestionsBox"
            radius: 8
            color: Tokens.suggestionsSurface
            border.color: Tokens.glassBorder
        }

        ListView {
            width: parent ? parent.width : 0
            implicitHeight: Math.min(contentHeight, 250)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.field.suggestions

            ScrollIndicator.vertical: ScrollIndicator {}

            delegate: ItemDelegate {
                id: row
                required property string name
                required property string icaoCode
                required property int index
                objectName: "suggestion:" + row.icaoCode
                Accessible.name: row.name + ", " + row.icaoCode
                width: row.ListView.view.width
                onClicked: root.field.choose(row.index)

                contentItem: Row {
                    spacing: 14

                    FaIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\uf072"
                        color: Tokens.textSecondary
                        font.pixelSize: 16
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.availableWidth - 30

                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: row.name
                            color: Tokens.textPrimary
                            font.pixelSize: Tokens.bodySize
                            elide: Text.ElideRight
                        }

                        Text {
                            textFormat: Text.PlainText
                            text: row.icaoCode
                            color: Tokens.textSecondary
                            font.pixelSize: Tokens.captionSize
                        }
                    }
                }
            }
        }
    }
}
