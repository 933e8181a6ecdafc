import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The input column of one type: the aircraft drop-down and one row per load station. A field
// whose value cannot be right is outlined in red with the reason under it.
ColumnLayout {
    id: calculator

    required property AircraftLoadSheet sheet

    spacing: 8

    Text {
        textFormat: Text.PlainText
        text: calculator.sheet.selectorTitle
        color: Tokens.lightPageText
        font.pixelSize: Tokens.bodyLargeSize
        font.bold: true
    }

    ChartDropDown {
        objectName: "aircraftPicker"
        accessibleName: calculator.sheet.selectorTitle
        Layout.fillWidth: true
        model: calculator.sheet.fleetNames
        chosenIndex: calculator.sheet.selectedRow
        chosenText: calculator.sheet.selectedText
        onChosen: (index) => calculator.sheet.chooseRow(index)
    }

    Text {
        Layout.topMargin: 24
        text: "Load Stations"
        color: Tokens.lightPageText
        font.pixelSize: Tokens.sectionTitleSize
        font.bold: true
    }

    Repeater {
        model: calculator.sheet.stations

        ColumnLayout {
            id: row

            required property int index
            required property string label
            required property string unit
            required property string text
            required property string mark
            required property var model

            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    text: row.label
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.bodySize
                    elide: Text.ElideRight
                }

                TextField {
                    objectName: "station:" + row.label
                    Accessible.name: row.label
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    text: row.text
                    horizontalAlignment: TextInput.AlignRight
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    color: Tokens.lightPageText
                    Material.accent: row.mark.length > 0 ? Tokens.error : Tokens.briefingAccent
                    Material.foreground: row.mark.length > 0 ? Tokens.error : Tokens.lightPageText
                    onTextEdited: row.model.text = text
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.preferredWidth: 50
                    text: row.unit
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.bodySize
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "mark:" + row.label
                visible: row.mark.length > 0
                Layout.fillWidth: true
                text: row.mark
                color: Tokens.error
                font.pixelSize: Tokens.captionSize
                horizontalAlignment: Text.AlignRight
                rightPadding: 58
            }
        }
    }
}
