pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// "OPMET LIVE": one card per chosen station with its latest METAR and TAF; refresh asks for
// them again, + adds a station.
BackgroundContainer {
    id: page

    MetarStationsScreenState {
        id: boardState
        objectName: "board"
    }

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "OPMET LIVE"

        IconButton {
            objectName: "refreshButton"
            glyph: "\uf021"
            accessibleName: "Actualiser"
            onClicked: boardState.load()
        }

        IconButton {
            objectName: "addButton"
            glyph: "\uf067"
            accessibleName: "Ajouter une station"
            onClicked: boardState.addStation()
        }
    }

    BusyRing {
        anchors.centerIn: list
        visible: boardState.loading
        running: visible
    }

    Text {
        objectName: "emptyText"
        anchors.centerIn: list
        width: list.width
        visible: !boardState.loading && boardState.cards.count === 0
        text: "Aucune station. Touchez + pour en ajouter."
        color: Tokens.textSecondary
        font.pixelSize: Tokens.bodyLargeSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    ListView {
        id: list
        objectName: "stationList"
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !boardState.loading
        clip: true
        spacing: 12
        boundsBehavior: Flickable.StopAtBounds
        model: boardState.cards
        delegate: MetarStationCard {
            id: card
            width: card.ListView.view.width
            board: boardState
        }
    }
}
