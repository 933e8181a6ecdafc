import QtQuick
import QtQuick.Controls
import Skyvane

// A labelled text field with a leading icon and its rule's message under it.
Column {
    id: field

    property alias text: input.text
    property alias label: input.placeholderText
    property alias echoMode: input.echoMode
    property alias input: input
    property string icon
    property bool regularIcon: false
    // Drawn in place of the glyph when the icon font has none that fits.
    property Component iconDelegate: null
    property string error
    signal accepted

    spacing: 4

    TextField {
        id: input
        width: parent.width
        leftPadding: 44
        color: Tokens.textPrimary
        Accessible.name: field.label
        onAccepted: field.accepted()

        Loader {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: field.iconDelegate
        }

        FaIcon {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: field.iconDelegate === null
            text: field.icon
            regular: field.regularIcon
            color: Tokens.textSecondary
            font.pixelSize: 16
        }
    }

    ErrorText {
        visible: field.error.length > 0
        width: parent.width
        text: field.error
        font.pixelSize: Tokens.captionSize
    }
}
