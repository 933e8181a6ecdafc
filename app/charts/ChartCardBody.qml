import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// What every chart card shows of its state: the time line, the current chart (a tap opens it
// full screen) and "Include in dossier".
ColumnLayout {
    id: body

    required property ChartCardState chartCard
    // The height of the image's frame: by default the image's own proportions (3:5 until it
    // has loaded).
    property real imageHeight: imageView.sourceSize.width > 0 ? width * imageView.sourceSize.height / imageView.sourceSize.width : width * 0.6
    property alias imageFillMode: imageView.fillMode

    spacing: 14

    ChartTimeline {
        Layout.fillWidth: true
        card: body.chartCard
    }

    ChartImageView {
        id: imageView
        objectName: "cardImage"
        Layout.fillWidth: true
        Layout.preferredHeight: body.imageHeight
        source: body.chartCard.currentImageUrl
        onTapped: body.chartCard.openViewer(imageView.mapToItem(null, 0, 0, imageView.width, imageView.height))
    }

    CheckBox {
        objectName: "includeBox"
        text: "Include in dossier"
        checkable: false
        checked: body.chartCard.included
        onClicked: body.chartCard.toggleInclude()
    }
}
