import QtQuick
import Skyvane

// A row of a settings card: a leading icon, the title (and an optional line under it) and a
// trailing icon.
Item {
    id: row

    property string glyph
    property string title
    property string subtitle
    property bool hasSubtitle: false
    property string trailingGlyph: "\uf054"
    property real trailingSize: 12
    property color color: Tokens.textPrimary
    property bool interactive: true
    signal clicked

    width: parent ? parent.width : implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (interactive) clicked()
    implicitHeight: hasSubtitle ? 68 : 56

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 15
        color: area.pressed ? Tokens.pressedTint : area.containsMouse ? Tokens.hoverTint : "transparent"
        visible: row.interactive
    }

    FaIcon {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        text: row.glyph
        color: row.color
        font.pixelSize: 18
    }

    Column {
        anchors.left: leading.right
        anchors.leftMargin: 16
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.title
            color: row.hasSubtitle ? Tokens.textSecondary : row.color
            font.pixelSize: row.hasSubtitle ? Tokens.labelSize : Tokens.bodyLargeSize
            font.weight: row.hasSubtitle ? Font.Normal : Font.Medium
            elide: Text.ElideRight
        }

        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: row.hasSubtitle
            text: row.subtitle
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodyLargeSize
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
    }

    FaIcon {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        visible: row.trailingGlyph.length > 0
        text: row.trailingGlyph
        color: row.color === Tokens.textPrimary ? Tokens.textTertiary : row.color
        font.pixelSize: row.trailingSize
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: row.interactive
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
