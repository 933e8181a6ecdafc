import QtQuick
import Skyvane

// The documents hub: regulations, ICAO annexes and aerodromes.
CatalogueHubPage {
    title: "Documents"
    hub: CatalogueHubState { kind: CatalogueHubState.Documents }
}
