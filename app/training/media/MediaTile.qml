import QtQuick
import Skyvane

// A catalogue tile drawn with the video poster for a video and the document poster otherwise.
Item {
    id: cell

    required property var modelData

    PdfThumbnailItem {
        anchors.fill: parent
        visible: !cell.modelData.video
        title: cell.modelData.title
        onTapped: cell.modelData.catalogue.open(cell.modelData.index)
    }

    VideoThumbnailItem {
        anchors.fill: parent
        visible: cell.modelData.video
        title: cell.modelData.title
        onTapped: cell.modelData.catalogue.open(cell.modelData.index)
    }
}
