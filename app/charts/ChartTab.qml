import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The content of one tab of a chart step: a centred column that scrolls vertically.
Flickable {
    id: tab

    default property alias content: column.data

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        x: (tab.width - width) / 2
        y: 16
        width: Math.min(tab.width - 32, 960)
        spacing: 16
    }
}
