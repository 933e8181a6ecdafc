pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The page of a document catalogue: the search app bar over the shown rows as poster tiles,
// wrapped into centred rows.
BackgroundContainer {
    id: page

    property CatalogueScreenState catalogue: null
    property alias tileWidth: wrap.itemWidth
    property alias tileHeight: wrap.itemHeight
    property alias tileSpacing: wrap.spacing
    readonly property real bodyWidth: body.width
    property real bodyBottomMargin: 24
    // Shown instead of the tiles while no row passes the search (nothing when empty).
    property string emptyText
    property Component tile: Component {
        PdfThumbnailItem {
            id: thumbnail
            required title
            required property int index
            onTapped: page.catalogue.open(thumbnail.index)
        }
    }

    CatalogueAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.catalogue ? page.catalogue.title : ""
        hint: page.catalogue ? page.catalogue.searchHint : ""
        searchMode: page.catalogue ? page.catalogue.searchMode : false
        searchText: page.catalogue ? page.catalogue.searchText : ""
        onToggleSearch: page.catalogue.toggleSearch()
        onSearchEdited: text => page.catalogue.searchText = text
    }

    Flickable {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        anchors.bottomMargin: page.bodyBottomMargin
        clip: true
        contentWidth: width
        contentHeight: wrap.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        // A new filter shows its results from the top.
        Connections {
            target: page.catalogue
            function onSearchTextChanged() { body.contentY = 0; }
        }

        CatalogueWrap {
            id: wrap
            objectName: "tiles"
            width: body.width
            height: implicitHeight
            itemWidth: 160
            itemHeight: 220
            spacing: 24

            Repeater {
                model: page.catalogue ? page.catalogue.tiles : null
                delegate: page.tile
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: body
        width: body.width
        visible: page.emptyText !== "" && page.catalogue !== null && page.catalogue.tiles.count === 0
        text: page.emptyText
        color: Tokens.textSecondary
        font.pixelSize: Tokens.bodyLargeSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
