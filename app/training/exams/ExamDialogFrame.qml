import QtQuick
import QtQuick.Layouts
import Skyvane

// The frame of the exam's dialogs: a scrim that a tap does not close, a frosted panel with an
// icon in a circle, a title and a text, then the dialog's own content.
Item {
    id: frame

    property string glyph
    property string title
    property string message
    property real maxWidth: 560
    default property alias content: extra.data

    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(frame.maxWidth, frame.width - 48)
        height: Math.min(column.implicitHeight + 48, frame.height - 48)

        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: panel.width - 48
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 56
                height: 56
                radius: 28
                color: Tokens.examDialogIconBacking
                border.color: Tokens.examDialogIconBorder

                FaIcon {
                    anchors.centerIn: parent
                    text: frame.glyph
                    color: Tokens.settingsAccent
                    font.pixelSize: 24
                }
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: frame.title
                color: Tokens.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.dialogTitleSize
                font.bold: true
            }

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: frame.message
                color: Tokens.dialogText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodySize
            }

            ColumnLayout {
                id: extra
                Layout.fillWidth: true
                spacing: 10
            }
        }
    }
}
