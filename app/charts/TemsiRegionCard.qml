import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The card of one TEMSI region: its name, the time line, the current chart (a tap opens it
// full screen) and "Include in dossier".
Rectangle {
    id: card

    // The region, as the step's state hands it over.
    required property var region
    required property TemsiConfigScreenState step

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: "white"
    border.color: Tokens.lightCardBorder

    TemsiRegionCardState {
        id: cardState
        region: card.region
        step: card.step
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: cardState.name
            color: Tokens.lightPageText
            font.family: Tokens.titleFont
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
        }

        ChartTimeline {
            Layout.fillWidth: true
            card: cardState
        }

        ChartImageView {
            id: imageView
            objectName: "cardImage"
            Layout.fillWidth: true
            Layout.preferredHeight: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : width * 0.6
            source: cardState.currentImageUrl
            fillMode: ChartImage.Fit
            onTapped: cardState.openViewer(imageView.mapToItem(null, 0, 0, imageView.width, imageView.height))
        }

        CheckBox {
            objectName: "includeBox"
            text: "Include in dossier"
            checkable: false
            checked: cardState.included
            onClicked: cardState.toggleInclude()
        }
    }
}
