import QtQuick
import Skyvane

// The ICAO annexes, as poster tiles with a title search.
CataloguePage {
    catalogue: CatalogueScreenState { kind: CatalogueScreenState.AnnexesOaci }
}
