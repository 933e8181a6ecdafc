import QtQuick
import Skyvane

// A page's app bar: transparent and flat, the title centred in bold white, a white back arrow
// that pops the page, and room for actions at the right.
Item {
    id: bar

    property string title
    property bool showBack: true
    default property alias actions: actionRow.data
    signal back

    implicitHeight: 56

    onBack: Navigation.maybePopRoute()

    IconButton {
        id: backButton
        visible: bar.showBack
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\uf060"
        accessibleName: "Retour"
        onClicked: bar.back()
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(backButton.width, actionRow.width) - 16)
        text: bar.title
        color: Tokens.textPrimary
        font.pixelSize: 20
        font.bold: true
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
