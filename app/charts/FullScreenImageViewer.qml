import QtQuick
import QtQuick.Controls.Material
import Skyvane

// One chart image on a black page, zoomed and panned between the scale at which it fits the
// page whole and twice the scale at which it covers the page. It opens by moving the image
// out of the card's rectangle (`originRect`, scene coordinates) and closes by moving it back.
Rectangle {
    id: page

    required property string imageUrl
    property rect originRect

    // Where the card showed the image; the navigator's pages lie at the scene's origin.
    readonly property rect origin: page.originRect
    // Where the page shows it at the fitting scale.
    readonly property rect fitted: Qt.rect(body.x + (body.width - zoom.imageSize.width * zoom.minScale) / 2,
                                           body.y + (body.height - zoom.imageSize.height * zoom.minScale) / 2,
                                           zoom.imageSize.width * zoom.minScale, zoom.imageSize.height * zoom.minScale)
    readonly property bool canMove: page.originRect.width > 0 && image.status === ChartImage.Ready && body.width > 0 && body.height > 0
    property bool opened: false

    color: Tokens.pageBackdrop

    FullScreenImageViewerState {
        id: zoom
        objectName: "zoom"
        viewSize: Qt.size(body.width, body.height)
        imageSize: image.sourceSize
    }

    function zoomAt(factor, point) {
        const s = zoom.clamped(body.contentWidth / zoom.imageSize.width * factor)
        body.resizeContent(zoom.imageSize.width * s, zoom.imageSize.height * s, Qt.point(body.contentX + point.x, body.contentY + point.y))
        body.returnToBounds()
    }

    // Once every size has settled.
    onCanMoveChanged: if (canMove && !opened) openLater.restart()

    Timer {
        id: openLater
        interval: 0
        onTriggered: opening.start()
    }

    Rectangle {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Tokens.pageBackdrop
        z: 2

        IconButton {
            objectName: "viewerBack"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\uf060"
            color: Tokens.textPrimary
            onClicked: page.canMove ? closing.start() : Navigation.popRoute()
        }
    }

    Flickable {
        id: body
        objectName: "viewerBody"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: zoom.imageSize.width * zoom.minScale
        contentHeight: zoom.imageSize.height * zoom.minScale

        ChartImage {
            id: image
            objectName: "viewerImage"
            x: Math.max(0, (body.width - body.contentWidth) / 2)
            y: Math.max(0, (body.height - body.contentHeight) / 2)
            width: body.contentWidth
            height: body.contentHeight
            source: page.imageUrl
            fillMode: ChartImage.Stretch
            visible: !flight.visible
        }

        // A new size of the page keeps the scale within its bounds.
        onWidthChanged: if (image.status === ChartImage.Ready) page.zoomAt(1, Qt.point(width / 2, height / 2))
        onHeightChanged: if (image.status === ChartImage.Ready) page.zoomAt(1, Qt.point(width / 2, height / 2))
    }

    // Wheel and pinch zoom around the pointer, above the body so that the wheel zooms instead
    // of scrolling; dragging pans.
    Item {
        anchors.fill: body

        WheelHandler {
            target: null
            onWheel: (event) => page.zoomAt(Math.pow(1.0015, event.angleDelta.y), point.position)
        }

        PinchHandler {
            property real lastScale: 1
            target: null
            onActiveChanged: lastScale = 1
            onActiveScaleChanged: {
                page.zoomAt(activeScale / lastScale, centroid.position)
                lastScale = activeScale
            }
        }
    }

    BusyRing {
        anchors.centerIn: body
        visible: image.status === ChartImage.Loading
        running: visible
        Material.accent: Tokens.textPrimary
    }

    FaIcon {
        objectName: "viewerError"
        anchors.centerIn: body
        visible: image.status === ChartImage.Error
        text: "\uf06a"
        color: Tokens.placeholderIcon
        font.pixelSize: 48
    }

    // The image on its way between the card and the page.
    ChartImage {
        id: flight
        visible: opening.running || closing.running
        source: page.imageUrl
        fillMode: ChartImage.Fit
        z: 1
    }

    SequentialAnimation {
        id: opening
        PropertyAction { target: page; property: "opened"; value: true }
        ParallelAnimation {
            NumberAnimation { target: flight; property: "x"; from: page.origin.x; to: page.fitted.x; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: flight; property: "y"; from: page.origin.y; to: page.fitted.y; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: flight; property: "width"; from: page.origin.width; to: page.fitted.width; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: flight; property: "height"; from: page.origin.height; to: page.fitted.height; duration: 300; easing.type: Easing.OutCubic }
        }
    }

    SequentialAnimation {
        id: closing
        ParallelAnimation {
            NumberAnimation { target: flight; property: "x"; from: image.mapToItem(page, 0, 0).x; to: page.origin.x; duration: 250; easing.type: Easing.InOutCubic }
            NumberAnimation { target: flight; property: "y"; from: image.mapToItem(page, 0, 0).y; to: page.origin.y; duration: 250; easing.type: Easing.InOutCubic }
            NumberAnimation { target: flight; property: "width"; from: image.width; to: page.origin.width; duration: 250; easing.type: Easing.InOutCubic }
            NumberAnimation { target: flight; property: "height"; from: image.height; to: page.origin.height; duration: 250; easing.type: Easing.InOutCubic }
        }
        ScriptAction { script: Navigation.popRoute() }
    }
}
