import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// "Effacer tous les favoris": true only with the box ticked and something to clear. The panel is
// 32 % of the window's height; its content scrolls when the window is too low for it.
Item {
    id: dialog

    property int count

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.popFalse()
    }

    Rectangle {
        anchors.fill: parent
        color: Tokens.scrim
    }

    GlassPanel {
        id: panel
        objectName: "clearAllPanel"
        anchors.centerIn: parent
        width: Math.min(520, dialog.width - 48)
        height: dialog.height * 0.32

        MouseArea {
            anchors.fill: parent
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, column.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: column
                width: scroller.width
                y: Math.max(0, (scroller.height - implicitHeight) / 2)
                spacing: 6

                // The warning and the title on one line, clear of the close button.
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: column.width - 72
                    spacing: 10

                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: Tokens.dangerIconBacking

                        FaIcon {
                            anchors.centerIn: parent
                            text: "\uf071"
                            color: Tokens.danger
                            font.pixelSize: 18
                        }
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Effacer tous les favoris"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.pixelSize: Tokens.dialogTitleSize
                        font.bold: true
                    }
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: dialog.count > 0 ? "Cette action supprimera " + dialog.count + " favori(s) et toutes les notes associées." : "Aucun favori à supprimer."
                    color: Tokens.dialogText
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodySize
                }

                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "La suppression s'appliquera localement ET sur le cloud. Cette action est irréversible."
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.captionSize
                }

                CheckBox {
                    id: understood
                    objectName: "understood"
                    Layout.fillWidth: true
                    topPadding: 0
                    bottomPadding: 0
                    text: "Je comprends les conséquences de cette action."
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    TrainingButton {
                        Layout.fillWidth: true
                        text: "Annuler"
                        onClicked: Navigation.popFalse()
                    }

                    TrainingButton {
                        objectName: "clearAll"
                        Layout.fillWidth: true
                        glyph: "\uf1f8"
                        text: "Supprimer tout"
                        filled: true
                        tint: Tokens.danger
                        enabled: understood.checked && dialog.count > 0
                        onClicked: Navigation.popTrue()
                    }
                }
            }
        }

        // Over the scrolling content, so that it takes its own clicks.
        IconButton {
            x: 8
            y: 8
            glyph: "\uf00d"
            toolTip: "Fermer"
            onClicked: Navigation.popFalse()
        }
    }
}
