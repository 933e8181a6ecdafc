pragma ComponentBehavior: Bound

import QtQuick
import Skyvane

// The DA42 VI documents: tiles that follow the page width, and a note while none is shown.
CataloguePage {
    id: page

    component PdfItem: PdfThumbnailItem {
        id: thumbnail
        required title
        required property int index
        titleMargin: 0
        hoverDuration: 180
        onTapped: page.catalogue.open(thumbnail.index)
    }

    catalogue: CatalogueScreenState { kind: CatalogueScreenState.Da42Documents }
    tileWidth: Math.min(260, Math.max(140, bodyWidth / 2 - 16))
    tileSpacing: 16
    emptyText: "No DA42 documents yet. Upload to GitHub and add URLs here."
    tile: Component {
        PdfItem {}
    }
}
