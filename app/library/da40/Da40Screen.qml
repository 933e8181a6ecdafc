import QtQuick
import Skyvane

// The DA40 NG hub: Garmin manuals, the training videos and the aircraft documents.
CatalogueHubPage {
    title: "DA40 NG"
    hub: CatalogueHubState { kind: CatalogueHubState.Da40 }
}
