pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The videos of one English level 4 task folder, searched by title; a tile plays its video with
// the shown videos as the playlist.
CataloguePage {
    id: page

    property string folderName
    property var fileNames: []
    readonly property real gap: bodyWidth >= 400 ? 16 : 12
    readonly property real half: (bodyWidth - gap) / 2

    catalogue: EnglishL4TaskState {
        folderName: page.folderName
        fileNames: page.fileNames
    }
    tileSpacing: gap
    // A desktop window has no bottom system inset.
    bodyBottomMargin: page.Window.width >= 600 ? 24 : 32
    tileWidth: Math.max(110, Math.min(220, half))
    tileHeight: Math.max(151.25, Math.min(302.5, 1.375 * half))
    tile: Component {
        MediaTile {
            id: tile
            onTapped: page.catalogue.open(tile.index)
        }
    }
}
