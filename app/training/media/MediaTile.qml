import QtQuick
import Skyvane

// A catalogue tile drawn with the video poster for a video and the document poster otherwise.
Item {
    id: cell

    required property string title
    required property bool video
    required property int index
    signal tapped

    PdfThumbnailItem {
        anchors.fill: parent
        visible: !cell.video
        title: cell.title
        onTapped: cell.tapped()
    }

    VideoThumbnailItem {
        anchors.fill: parent
        visible: cell.video
        title: cell.title
        onTapped: cell.tapped()
    }
}
