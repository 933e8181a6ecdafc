import QtQuick
import Skyvane

// The root of the application's view: the one navigator and the "Init error" page. The
// controls' dark Material theme comes from qtquickcontrols2.conf, their font from ViewRoot.
ViewRoot {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Tokens.pageBackdrop
    }

    SkyvaneAppState {
        id: app
        navigator: navigator
    }

    RootNavigator {
        id: navigator
        anchors.fill: parent
        visible: app.status === SkyvaneAppState.Ready
    }

    MessageBarView {
        z: 1
    }

    Text {
        anchors.centerIn: parent
        visible: app.status === SkyvaneAppState.Failed
        text: "Init error"
        color: Tokens.textPrimary
        font.pixelSize: Tokens.bodySize
    }
}
