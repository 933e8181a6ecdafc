import QtQuick
import QtQuick.Controls
import Skyvane

// "Open from URL": the address of a video (pre-filled with a sample) and a quality label.
Dialog {
    id: dialog
    // A popup takes its font from the window, not from the view's root: its buttons as written.
    font.capitalization: Font.MixedCase

    property string sampleAddress
    signal openRequested(string address, string qualityLabel)

    title: "Open from URL"
    modal: true
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 48 : 520)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: { urlField.text = dialog.sampleAddress; qualityField.text = "Source" }

    Column {
        width: parent.width
        spacing: 6

        Label {
            text: "Video URL (.mp4, etc.)"
            font.pixelSize: Tokens.captionSize
            opacity: 0.8
        }

        TextField {
            id: urlField
            objectName: "urlField"
            width: parent.width
            selectByMouse: true
            focus: true
        }

        Item {
            width: 1
            height: 8
        }

        Label {
            text: "Quality label (e.g., 1080p)"
            font.pixelSize: Tokens.captionSize
            opacity: 0.8
        }

        TextField {
            id: qualityField
            objectName: "qualityField"
            width: parent.width
            selectByMouse: true
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "dialogCancel"
            text: "Cancel"
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "dialogOpen"
            text: "Open"
            flat: true
            onClicked: { dialog.close(); dialog.openRequested(urlField.text, qualityField.text) }
        }
    }
}
