pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Skyvane

// The aerodromes of Morocco: a search by name or ICAO code over the table, one card per row; a
// card opens the aerodrome's charts.
BackgroundContainer {
    id: page

    AerodromesScreenState {
        id: screenState
        objectName: "aerodromes"
    }

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Aérodromes"
    }

    TextField {
        id: search
        objectName: "searchField"
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        leftPadding: 44
        color: Tokens.textPrimary
        placeholderText: "Rechercher par nom ou code OACI..."
        Accessible.name: placeholderText
        placeholderTextColor: Tokens.placeholderText
        text: screenState.searchText
        onTextEdited: screenState.searchText = text

        FaIcon {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "\uf002"
            color: Tokens.textSecondary
            font.pixelSize: 16
        }
    }

    ListView {
        id: rows
        objectName: "aerodromeList"
        anchors.top: search.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // The room a card under the pointer grows into, inside the clip.
        readonly property real room: Math.ceil(width * (Tokens.hoverGrowth - 1) / 2) + 1
        topMargin: 4
        bottomMargin: 4
        clip: true
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        // Cards are made when they come into view, never ahead: a search that changes at every
        // key press would otherwise cancel cards still being made.
        cacheBuffer: 0
        model: screenState.shown
        delegate: AerodromeCard {
            id: card
            list: screenState
            x: rows.room
            width: card.ListView.view.width - 2 * rows.room
        }
    }
}
