import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// A scrolling column of the parts given, each as wide as the column, with the gaps between them.
Flickable {
    id: column

    property var parts: []
    property var gaps: []

    contentWidth: width
    contentHeight: content.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: content
        y: 16
        width: column.width
        spacing: 0

        Repeater {
            model: column.parts.length

            ColumnLayout {
                required property int index
                Layout.fillWidth: true
                spacing: 0

                Item {
                    visible: index > 0
                    Layout.preferredHeight: index > 0 ? column.gaps[Math.min(index - 1, column.gaps.length - 1)] : 0
                }

                Loader {
                    Layout.fillWidth: true
                    sourceComponent: column.parts[index]
                }
            }
        }
    }
}
