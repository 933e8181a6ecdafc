import QtQuick
import QtQuick.Controls
import Skyvane

// The app bar of a catalogue: its title, or in search mode a search field that takes the
// keyboard focus at once, and the search toggle at the right.
Item {
    id: bar

    property string title
    property string hint
    property bool searchMode: false
    property string searchText
    signal toggleSearch
    signal searchEdited(string text)

    implicitHeight: 56

    AppBar {
        anchors.fill: parent
        title: bar.searchMode ? "" : bar.title

        IconButton {
            objectName: "searchToggle"
            glyph: bar.searchMode ? "\uf00d" : "\uf002"
            accessibleName: bar.searchMode ? "Fermer la recherche" : "Rechercher"
            onClicked: bar.toggleSearch()
        }
    }

    TextField {
        objectName: "searchField"
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * 64)
        visible: bar.searchMode
        text: bar.searchText
        color: Tokens.textPrimary
        font.pixelSize: Tokens.fieldTextSize
        topPadding: 12
        bottomPadding: 12
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: bar.hint
        placeholderTextColor: Tokens.placeholderText
        selectByMouse: true
        background: Item {}
        onTextEdited: bar.searchEdited(text)
        onVisibleChanged: if (visible) forceActiveFocus()
    }
}
