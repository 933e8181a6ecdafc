import QtQuick
import Skyvane

// The header row of the account pages: the back button, the centred title and actions at
// the right.
Item {
    id: header

    property string title
    default property alias actions: actionRow.data

    implicitHeight: 56

    AccountHeaderButton {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\uf060"
        toolTip: "Retour"
        onClicked: Navigation.maybePopRoute()
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(backButton.width, actionRow.width) - 16)
        text: header.title
        color: Tokens.textPrimary
        font.family: Tokens.titleFont
        font.pixelSize: Tokens.pageTitleSize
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
