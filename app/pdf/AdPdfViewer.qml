import QtQuick
import Skyvane
import Skyvane.Pdf

// The one embeddable PDF view. Give it either `sourceUri` (the document is fetched whole from
// that address; optionally with a `controller` and `params`) or `sourceBytes` with a
// `sourceName`. The address wins when both are given; with neither it shows nothing.
// A document is known by its address, or by its source name for bytes: the view loads again
// only when that changes, so new bytes need a new name.
Item {
    id: viewer

    property alias controller: pages.controller
    property alias params: pages.params
    property alias sourceUri: pages.sourceUri
    property alias sourceBytes: pages.sourceBytes
    property alias sourceName: pages.sourceName
    readonly property alias status: pages.status
    readonly property alias errorMessage: pages.errorMessage

    implicitWidth: 0
    implicitHeight: 0
    visible: pages.hasSource

    PdfPageView {
        id: pages
        objectName: "pdfPageView"
        anchors.fill: parent
        focus: true
    }

    readonly property bool failed: pages.status === PdfViewerController.Failed

    // The caller's error banner, when it gives one.
    Loader {
        objectName: "pdfErrorBanner"
        anchors.fill: parent
        active: viewer.failed && pages.params.errorBanner !== null
        sourceComponent: pages.params.errorBanner
    }

    // The view's own: the error text in a panel over the page area.
    Rectangle {
        objectName: "pdfErrorPanel"
        anchors.fill: parent
        visible: viewer.failed && pages.params.errorBanner === null
        color: pages.params.backgroundColor

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 520)
            height: message.implicitHeight + 96 + (retry.visible ? retry.height + 16 : 0)
            radius: 12
            color: Tokens.errorCardSurface
            border.color: Tokens.errorCardBorder

            FaIcon {
                id: icon
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 20
                text: "\uf06a"
                color: Tokens.lightPageError
                font.pixelSize: 32
            }

            Text {
                textFormat: Text.PlainText
                id: message
                anchors.top: icon.bottom
                anchors.topMargin: 16
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 20
                text: pages.errorMessage
                color: Tokens.errorCardText
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            // A document from an address may come on a second try.
            Rectangle {
                id: retry
                objectName: "pdfRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: message.bottom
                anchors.topMargin: 16
                visible: String(viewer.sourceUri) !== ""
                width: retryLabel.implicitWidth + 40
                height: 40
                radius: 20
                color: retryArea.pressed ? Tokens.lightPressedTint : retryArea.containsMouse ? Tokens.lightHoverTint : "transparent"
                border.color: Tokens.errorCardButtonBorder
                Accessible.role: Accessible.Button
                Accessible.name: retryLabel.text
                Accessible.onPressAction: pages.reload()

                Text {
                    id: retryLabel
                    anchors.centerIn: parent
                    text: "Retry"
                    textFormat: Text.PlainText
                    color: Tokens.errorCardText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }

                MouseArea {
                    id: retryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: pages.reload()
                }
            }
        }
    }
}
