import QtQuick

// One title-bar button; its icon is drawn with thin lines.
Item {
    id: button

    required property string kind
    property WindowButtonColors colors: WindowButtonColors {}
    property bool maximized: false
    readonly property color iconColor: area.pressed ? colors.iconMouseDown : area.containsMouse ? colors.iconMouseOver : colors.iconNormal
    signal activated

    width: 46
    height: 40

    Rectangle {
        anchors.fill: parent
        color: area.pressed ? button.colors.mouseDown : area.containsMouse ? button.colors.mouseOver : button.colors.normal
    }

    Rectangle {
        visible: button.kind === "minimize"
        anchors.centerIn: parent
        width: 10
        height: 1
        color: button.iconColor
    }

    Item {
        visible: button.kind === "maximize"
        anchors.centerIn: parent
        width: 10
        height: 10

        Rectangle {
            x: button.maximized ? 2 : 0
            y: 0
            width: button.maximized ? 8 : 10
            height: button.maximized ? 8 : 10
            color: "transparent"
            border.color: button.iconColor
            border.width: 1
        }
        Rectangle {
            visible: button.maximized
            x: 0
            y: 2
            width: 8
            height: 8
            color: "transparent"
            border.color: button.iconColor
            border.width: 1
        }
    }

    Rectangle {
        visible: button.kind === "close"
        anchors.centerIn: parent
        width: 14
        height: 1
        rotation: 45
        antialiasing: true
        color: button.iconColor
    }
    Rectangle {
        visible: button.kind === "close"
        anchors.centerIn: parent
        width: 14
        height: 1
        rotation: -45
        antialiasing: true
        color: button.iconColor
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.activated()
    }
}
