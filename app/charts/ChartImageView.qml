import QtQuick
import QtQuick.Controls.Material
import QtQuick.Shapes
import Skyvane

// A chart image from the network on a light grey ground with rounded corners: a progress
// ring while it loads (the fraction received when the server gives the size), an error icon
// when it fails. A tap on it is reported.
Item {
    id: view

    property string source
    property int fillMode: ChartImage.Fit
    // What lies around the view: the rounded corners are cut in this colour.
    property color surroundColor: Tokens.lightCardSurface
    property real radius: 12
    readonly property int status: image.status
    readonly property size sourceSize: image.sourceSize
    signal tapped

    Rectangle {
        anchors.fill: parent
        radius: view.radius
        color: Tokens.chartImageBackground
    }

    ChartImage {
        id: image
        objectName: "chartImage"
        anchors.fill: parent
        source: view.source
        fillMode: view.fillMode
    }

    // Cuts the image's corners round: a frame in the surrounding colour whose inner edge is
    // the rounded outline.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -border.width
        radius: view.radius + border.width
        color: "transparent"
        border.color: view.surroundColor
        border.width: Math.ceil(view.radius / 2)
    }

    BusyRing {
        objectName: "indeterminateProgress"
        anchors.centerIn: parent
        visible: image.status === ChartImage.Loading && !image.progressKnown
        running: visible
        Material.accent: Tokens.briefingAccent
    }

    Shape {
        objectName: "progressRing"
        anchors.centerIn: parent
        width: 44
        height: 44
        visible: image.status === ChartImage.Loading && image.progressKnown

        ShapePath {
            strokeColor: Tokens.briefingAccent
            strokeWidth: 4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: 22
                centerY: 22
                radiusX: 20
                radiusY: 20
                startAngle: -90
                sweepAngle: 360 * image.progress
            }
        }
    }

    FaIcon {
        objectName: "imageError"
        anchors.centerIn: parent
        visible: image.status === ChartImage.Error
        text: "\uf06a"
        color: Tokens.placeholderIcon
        font.pixelSize: 48
    }

    TapHandler {
        onTapped: view.tapped()
    }
}
