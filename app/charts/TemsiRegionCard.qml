import QtQuick
import Skyvane

// The card of one TEMSI region: its name, the time line, the current chart (a tap opens it
// full screen) and "Include in dossier".
Rectangle {
    id: card

    // The region, as the step's state hands it over.
    required property var region
    required property TemsiConfigScreenState step

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Tokens.lightCardSurface
    border.color: Tokens.lightCardBorder

    TemsiRegionCardState {
        id: cardState
        region: card.region
        step: card.step
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: cardState.name
            color: Tokens.lightPageText
            font.family: Tokens.titleFont
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
        }

        ChartCardBody {
            width: parent.width
            chartCard: cardState
        }
    }
}
