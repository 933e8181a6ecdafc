import QtQuick
import Skyvane

// The administrator panel: its header and the user list, behind the administrator gate.
BackgroundContainer {
    id: page

    padding: 16

    AdminGate {
        anchors.fill: parent

        content: Component {
            AdminPanelContent {}
        }
    }
}
