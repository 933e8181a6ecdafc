import QtQuick
import Skyvane

// The DA40 NG documents, as poster tiles with a title search.
CataloguePage {
    catalogue: CatalogueScreenState { kind: CatalogueScreenState.Da40Documents }
}
