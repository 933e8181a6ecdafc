import QtQuick
import Skyvane

// The entry to the administrator panel in a page header: for the configured administrator an
// "Admin" button followed by 8 px, for everybody else an empty space of 48 px.
Item {
    id: entry

    implicitWidth: admin.shown ? button.implicitWidth + 8 : 48
    implicitHeight: button.implicitHeight

    AdminEntryState {
        id: admin
    }

    AccountHeaderButton {
        id: button
        objectName: "adminEntryButton"
        visible: admin.shown
        glyph: "\uf505"
        toolTip: "Admin"
        onClicked: admin.openPanel()
    }
}
