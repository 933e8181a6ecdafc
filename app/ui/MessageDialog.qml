import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// A dialog with a title, a text and buttons that all close it (with the button's label).
// A tap outside closes it too.
Item {
    id: dialog

    required property string title
    required property string text
    property string icon
    property color iconColor: Tokens.textPrimary
    property var buttons: ["OK"]

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.popRoute()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.min(480, dialog.width - 48)
        height: column.implicitHeight + 48
        radius: 16
        color: Tokens.dialogSurface
        border.color: Tokens.glassBorder

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: panel.width - 48
            spacing: 16

            // The title row: the icon, then the title, which wraps beside it.
            Item {
                Layout.fillWidth: true
                implicitHeight: Math.max(titleText.implicitHeight, titleIcon.visible ? titleIcon.implicitHeight : 0)

                FaIcon {
                    id: titleIcon
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    visible: dialog.icon.length > 0
                    text: dialog.icon
                    color: dialog.iconColor
                    font.pixelSize: 22
                }

                Text {
                    textFormat: Text.PlainText
                    id: titleText
                    anchors.left: titleIcon.visible ? titleIcon.right : parent.left
                    anchors.leftMargin: titleIcon.visible ? 10 : 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.title
                    color: Tokens.textPrimary
                    font.pixelSize: Tokens.dialogTitleSize
                    font.bold: true
                    wrapMode: Text.Wrap
                }
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: dialog.text
                color: Tokens.dialogText
                font.pixelSize: Tokens.bodySize
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                Repeater {
                    model: dialog.buttons
                    delegate: Button {
                        id: choice
                        required property string modelData
                        text: modelData
                        flat: true
                        contentItem: ControlText { control: choice }
                        onClicked: Navigation.popWith(modelData)
                    }
                }
            }
        }
    }
}
