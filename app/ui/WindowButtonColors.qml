import QtQuick

// The six colours of a title-bar button.
QtObject {
    property color normal: "transparent"
    property color mouseOver: "#0FFFFFFF"
    property color mouseDown: "#1AFFFFFF"
    property color iconNormal: "#BFFFFFFF"
    property color iconMouseOver: "white"
    property color iconMouseDown: "white"
}
