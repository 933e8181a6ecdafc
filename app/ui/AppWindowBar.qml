import QtQuick
import Skyvane

// The application's own 40 px title bar: drag to move, double click to maximise or restore,
// logo in the centre, minimise, maximise-or-restore and close at the right.
Item {
    id: bar

    property WindowButtonColors buttonColors: null
    property WindowButtonColors closeButtonColors: null
    // A light page under the bar: the logo with dark letters.
    property bool lightPage: false

    height: 40

    WindowButtonColors {
        id: defaultButtons
    }

    CloseButtonColors {
        id: defaultClose
    }

    DragHandler {
        target: null
        onActiveChanged: if (active) WindowFrame.startDragging()
    }

    TapHandler {
        onDoubleTapped: WindowFrame.toggleMaximize()
    }

    Image {
        objectName: "windowLogo"
        anchors.centerIn: parent
        height: 18
        fillMode: Image.PreserveAspectFit
        source: bar.lightPage ? "image://asset/assets/Logos/lodgo-dark.png" : "image://asset/assets/Logos/lodgo.png"
        asynchronous: true
        smooth: true
        mipmap: true
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        WindowButton {
            kind: "minimize"
            colors: bar.buttonColors ? bar.buttonColors : defaultButtons
            onActivated: WindowFrame.minimize()
        }
        WindowButton {
            kind: "maximize"
            colors: bar.buttonColors ? bar.buttonColors : defaultButtons
            maximized: bar.Window.window !== null && bar.Window.window.visibility === Window.Maximized
            onActivated: WindowFrame.toggleMaximize()
        }
        WindowButton {
            kind: "close"
            colors: bar.closeButtonColors ? bar.closeButtonColors : defaultClose
            onActivated: WindowFrame.close()
        }
    }
}
