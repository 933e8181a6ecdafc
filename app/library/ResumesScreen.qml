import QtQuick
import Skyvane

// The course summaries, as poster tiles with a title search.
CataloguePage {
    catalogue: CatalogueScreenState { kind: CatalogueScreenState.Resumes }
}
