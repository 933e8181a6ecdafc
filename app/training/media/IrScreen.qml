pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The instrument-rating material: documents and the video as poster tiles with a title search.
CataloguePage {
    id: page

    readonly property real gap: bodyWidth >= 400 ? 16 : 12
    readonly property real half: (bodyWidth - gap) / 2

    catalogue: CatalogueScreenState {
        kind: CatalogueScreenState.Ir
    }
    tileSpacing: gap
    tileWidth: Math.max(110, Math.min(220, half))
    tileHeight: Math.max(151.25, Math.min(302.5, 1.375 * half))
    tile: Component {
        MediaTile {
            id: tile
            onTapped: page.catalogue.open(tile.index)
        }
    }
}
