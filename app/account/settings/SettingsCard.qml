import QtQuick

// A translucent card with rounded corners and a light border; its children are stacked.
Rectangle {
    id: card

    default property alias content: column.data

    implicitHeight: column.implicitHeight
    radius: 16
    color: "#1FFFFFFF"
    border.color: "#33FFFFFF"
    border.width: 1

    Column {
        id: column
        width: card.width
    }
}
