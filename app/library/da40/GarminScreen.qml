import QtQuick
import Skyvane

// The G1000 manuals, as poster tiles with a title search.
CataloguePage {
    catalogue: CatalogueScreenState { kind: CatalogueScreenState.Garmin }
}
