import QtQuick
import Skyvane

// The card of one WINTEM flight level: the time line, the current chart in a 16:9 frame
// (4:3 in a window up to 600 wide) that it covers, a tap opening it full screen, and
// "Include in dossier".
Rectangle {
    id: card

    // The level, as the step's state hands it over; national for the Morocco tab.
    required property var level
    required property bool national
    required property WintemConfigScreenState step
    readonly property real aspect: card.Window.width > 600 ? 16 / 9 : 4 / 3

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Tokens.lightCardSurface
    border.color: Tokens.lightCardBorder

    WintemChartCardState {
        id: cardState
        level: card.level
        national: card.national
        step: card.step
    }

    ChartCardBody {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        chartCard: cardState
        imageHeight: width / card.aspect
        imageFillMode: ChartImage.Cover
    }
}
