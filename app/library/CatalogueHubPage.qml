pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The page of a hub: its app bar over a centred, scrollable column of large cards.
BackgroundContainer {
    id: page

    property string title
    property CatalogueHubState hub: null

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
    }

    Flickable {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, cards.height + 48)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: cards
            objectName: "cards"
            x: 24
            y: Math.max(24, (body.height - height) / 2)
            width: body.width - 48
            spacing: 24

            Repeater {
                model: page.hub ? page.hub.cards : null

                CatalogueCategoryCard {
                    id: card
                    required title
                    required description
                    required icon
                    required property bool regular
                    required property int index
                    objectName: "card:" + card.title
                    width: parent ? parent.width : 0
                    iconRegular: card.regular
                    highlighted: page.hub.hoveredTitle === card.title
                    onHoverEntered: page.hub.enter(card.title)
                    onHoverExited: page.hub.leave(card.title)
                    onTapped: page.hub.open(card.index)
                }
            }
        }
    }
}
