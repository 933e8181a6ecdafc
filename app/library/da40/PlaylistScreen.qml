pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The DA40 NG training videos as a grid of poster tiles with a title search; a tile plays its
// video with the shown videos as the playlist.
BackgroundContainer {
    id: page

    CatalogueScreenState {
        id: playlist
        kind: CatalogueScreenState.Da40Videos
    }

    CatalogueAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: playlist.title
        hint: playlist.searchHint
        searchMode: playlist.searchMode
        searchText: playlist.searchText
        onToggleSearch: playlist.toggleSearch()
        onSearchEdited: text => playlist.searchText = text
    }

    Flickable {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: grid.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds

        // A new filter shows its results from the top.
        Connections {
            target: playlist
            function onSearchTextChanged() { body.contentY = 0; }
        }

        CatalogueWrap {
            id: grid
            objectName: "tiles"
            readonly property int columnCount: playlist.columnsFor(body.width)
            x: 24
            y: 24
            width: body.width - 48
            height: implicitHeight
            centred: false
            spacing: 24
            itemWidth: (width - (columnCount - 1) * spacing) / columnCount
            itemHeight: itemWidth * 11 / 8

            Repeater {
                model: playlist.tiles

                VideoThumbnailItem {
                    id: thumbnail
                    required title
                    required property int index
                    onTapped: playlist.open(thumbnail.index)
                }
            }
        }
    }
}
