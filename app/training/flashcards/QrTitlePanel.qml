import QtQuick
import Skyvane

// The frosted title panel of the Q/R selection: title, subtitle and the optional select-all and
// clear buttons. From 600 wide it is one row, text at the left and buttons at the right; when
// narrower the text is centred and the buttons follow, centred, below.
GlassPanel {
    id: panel

    property string title
    property string subtitle
    property bool showSelectAll: false
    property bool showClear: false
    signal selectAll
    signal clear

    readonly property bool wide: width >= 600
    readonly property real inner: width - 32
    readonly property bool anyButton: showSelectAll || showClear

    radius: 16
    implicitHeight: (wide ? Math.max(texts.implicitHeight, anyButton ? buttons.implicitHeight : 0)
                          : texts.implicitHeight + (anyButton ? 12 + buttons.implicitHeight : 0)) + 32

    Column {
        id: texts
        x: 16
        y: panel.wide ? (panel.height - implicitHeight) / 2 : 16
        width: panel.wide ? panel.inner - (panel.anyButton ? buttons.implicitWidth + 16 : 0) : panel.inner
        spacing: 4

        Text {
            textFormat: Text.PlainText
            objectName: "panelTitle"
            width: parent.width
            text: panel.title
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.bold: true
            font.pixelSize: Tokens.sectionTitleSize
            horizontalAlignment: panel.wide ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: panel.subtitle
            color: Tokens.textSecondary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.bodySize
            horizontalAlignment: panel.wide ? Text.AlignLeft : Text.AlignHCenter
            elide: Text.ElideRight
        }
    }

    // Side by side while both fit, else one above the other; centred when narrow.
    Grid {
        id: buttons
        readonly property bool fits: selectAllButton.implicitWidth + clearButton.implicitWidth + spacing <= panel.inner
        visible: panel.anyButton
        // One column for one button: an empty second one would keep a spacing at the right.
        columns: fits && panel.showSelectAll && panel.showClear ? 2 : 1
        spacing: 8
        horizontalItemAlignment: Grid.AlignHCenter
        x: panel.wide ? panel.width - 16 - implicitWidth : (panel.width - implicitWidth) / 2
        y: panel.wide ? (panel.height - implicitHeight) / 2 : texts.y + texts.implicitHeight + 12

        TrainingButton {
            id: selectAllButton
            objectName: "selectAll"
            visible: panel.showSelectAll
            glyph: "\uf14a"
            text: "Tout sélectionner"
            tint: Tokens.settingsAccent
            onClicked: panel.selectAll()
        }
        TrainingButton {
            id: clearButton
            objectName: "clear"
            visible: panel.showClear
            glyph: "\uf00d"
            text: "Effacer"
            onClicked: panel.clear()
        }
    }
}
