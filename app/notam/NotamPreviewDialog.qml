import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The whole text of one NOTAM under its title, with "CLOSE". A tap outside closes it too.
Item {
    id: dialog

    required property string title
    required property string text

    Material.theme: Material.Light
    Material.accent: Tokens.briefingAccent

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
        width: Math.min(640, dialog.width - 48)
        height: Math.min(column.implicitHeight + 48, dialog.height - 48)
        radius: 16
        color: Tokens.lightCardSurface

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: panel.width - 48
            height: panel.height - 48
            spacing: 16

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: dialog.title
                color: Tokens.lightPageText
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
                wrapMode: Text.Wrap
            }

            ScrollView {
                id: scroll
                objectName: "previewScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: body.implicitHeight
                contentWidth: availableWidth
                clip: true

                Text {
                    textFormat: Text.PlainText
                    id: body
                    objectName: "previewText"
                    width: scroll.availableWidth
                    text: dialog.text
                    color: Tokens.lightPageText
                    font.pixelSize: Tokens.bodySize
                    lineHeight: 1.3
                    wrapMode: Text.Wrap
                }
            }

            Button {
                objectName: "closeButton"
                Layout.alignment: Qt.AlignRight
                text: "CLOSE"
                flat: true
                onClicked: Navigation.popRoute()
            }
        }
    }
}
