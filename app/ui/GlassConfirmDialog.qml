import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The confirmation dialog of destructive actions. A tap outside the panel closes it with no
// answer.
Item {
    id: dialog

    required property string title
    required property string message
    required property string icon
    required property string confirmLabel

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.popRoute()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(560, dialog.width - 48)
        height: Math.min(column.implicitHeight + 40, dialog.height - 48)

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: panel.width - 40
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 48
                height: 48
                radius: 24
                color: Tokens.dangerIconBacking
                border.color: Tokens.dangerIconBorder

                FaIcon {
                    anchors.centerIn: parent
                    text: dialog.icon
                    color: Tokens.danger
                    font.pixelSize: 24
                }
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: dialog.title
                color: Tokens.textPrimary
                font.pixelSize: 18
                font.weight: Font.ExtraBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: dialog.message
                color: Tokens.textSecondary
                font.pixelSize: Tokens.bodySize
                lineHeight: 1.4
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12

                // The two buttons are of one height, whatever their backgrounds bring.
                Button {
                    objectName: "cancelButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 48
                    text: "Annuler"
                    flat: true
                    Material.foreground: Tokens.textPrimary
                    background: Rectangle {
                        radius: 20
                        color: "transparent"
                        border.color: Tokens.cancelButtonBorder
                    }
                    onClicked: Navigation.popFalse()
                }

                Button {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 48
                    id: confirmButton
                    objectName: "confirmButton"
                    text: dialog.confirmLabel
                    highlighted: true
                    contentItem: ControlText { control: confirmButton }
                    Material.accent: Tokens.danger
                    Material.foreground: Tokens.textPrimary
                    onClicked: Navigation.popTrue()
                }
            }
        }
    }
}
