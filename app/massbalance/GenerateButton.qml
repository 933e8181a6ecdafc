import QtQuick
import QtQuick.Controls.Material
import Skyvane

// The step's forward button: while the work it started goes on, it is disabled and shows a
// small white ring beside `busyText`.
Button {
    id: button

    property bool busy: false
    property string busyText

    implicitHeight: 50
    enabled: !button.busy
    hoverEnabled: true

    background: Rectangle {
        radius: 10
        color: button.busy ? Qt.lighter(Tokens.briefingAccent, 1.3) : button.pressed ? Qt.darker(Tokens.briefingAccent, 1.15) : button.hovered ? Qt.darker(Tokens.briefingAccent, 1.06) : Tokens.briefingAccent
    }

    contentItem: Item {
        implicitHeight: 24

        Row {
            anchors.centerIn: parent
            spacing: 10

            BusyRing {
                objectName: "busyRing"
                visible: button.busy
                running: button.busy
                width: 20
                height: 20
                padding: 0
                anchors.verticalCenter: parent.verticalCenter
                Material.accent: Tokens.textPrimary
            }

            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.busy ? button.busyText : button.text
                color: Tokens.textPrimary
                font.pixelSize: Tokens.buttonTextSize
                font.bold: true
            }
        }
    }
}
