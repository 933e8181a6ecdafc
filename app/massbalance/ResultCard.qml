import QtQuick
import QtQuick.Layouts
import Skyvane

// The take-off or landing results of a type: its weight and CG, each green within the limits
// and red outside them, and the status; a note when the load form has marked fields.
Rectangle {
    id: card

    property string title
    property string weightText
    property string cgText
    property bool weightOk: true
    property bool cgOk: true
    property string status
    property bool marked: false
    readonly property color within: Tokens.withinLimits
    readonly property color outside: Tokens.outsideLimits

    implicitHeight: column.implicitHeight + 32
    radius: 10
    color: Tokens.lightCardSurface
    border.color: Tokens.lightCardBorder

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        Text {
            textFormat: Text.PlainText
            text: card.title
            color: card.within
            font.pixelSize: Tokens.sectionTitleSize
            font.bold: true
        }

        MassBalanceResultRow {
            Layout.fillWidth: true
            label: "Total Weight"
            value: card.weightText
            valueColor: card.weightOk ? card.within : card.outside
        }

        MassBalanceResultRow {
            Layout.fillWidth: true
            label: "Center of Gravity"
            value: card.cgText
            valueColor: card.cgOk ? card.within : card.outside
        }

        Text {
            textFormat: Text.PlainText
            objectName: "status"
            Layout.fillWidth: true
            text: card.status
            horizontalAlignment: Text.AlignHCenter
            color: card.weightOk && card.cgOk ? card.within : card.outside
            font.pixelSize: Tokens.bodyLargeSize
            font.bold: true
        }

        Text {
            objectName: "markedNote"
            visible: card.marked
            Layout.fillWidth: true
            text: "Check the marked load stations"
            horizontalAlignment: Text.AlignHCenter
            color: card.outside
            font.pixelSize: Tokens.captionSize
            wrapMode: Text.Wrap
        }
    }
}
