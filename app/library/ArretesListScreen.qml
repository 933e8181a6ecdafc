import QtQuick
import Skyvane

// The regulations, as poster tiles with a title search.
CataloguePage {
    catalogue: CatalogueScreenState { kind: CatalogueScreenState.Arretes }
}
