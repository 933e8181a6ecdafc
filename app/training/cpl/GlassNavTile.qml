import QtQuick
import Skyvane

// A large frosted tile of a hub: icon, title, subtitle, tooltip and accent; rises when hovered.
Item {
    id: tile

    property string glyph
    property bool regular: true
    property string title
    property string subtitle
    property string toolTipText
    property color accent: Tokens.textPrimary
    signal tapped
    // Whether the tile's tooltip shows (or is about to): never from a press until the pointer
    // has left, as every tooltip of the kit.
    readonly property bool tipWanted: tip.wanted

    implicitWidth: 300
    implicitHeight: 200

    Rectangle {
        id: shadow
        anchors.fill: card
        anchors.topMargin: area.containsMouse ? 6 : 4
        radius: 20
        color: Tokens.tileShadow
        opacity: area.containsMouse ? 0.35 : 0.25
        scale: card.scale
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }

    GlassPanel {
        id: card
        width: tile.width
        height: tile.height
        y: area.containsMouse ? -2 : 0
        scale: area.containsMouse ? 1.02 : 1
        radius: 20
        borderColor: Tokens.withAlpha(tile.accent, 0.45)
        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: tile.accent
            opacity: area.pressed ? 0.18 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }

        Rectangle {
            x: 20
            y: 20
            width: 52
            height: 52
            radius: 26
            gradient: Gradient {
                GradientStop { position: 0; color: tile.accent }
                GradientStop { position: 1; color: Qt.darker(tile.accent, 1.8) }
            }

            FaIcon {
                anchors.centerIn: parent
                text: tile.glyph
                regular: tile.regular
                color: Tokens.textPrimary
                font.pixelSize: 28
            }
        }

        FaIcon {
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 36
            text: "\uf061"
            color: Tokens.textSecondary
            font.pixelSize: 16
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20
            spacing: 4

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: tile.title
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: 22
                font.weight: Font.Black
                elide: Text.ElideRight
            }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: tile.subtitle
                color: Tokens.textSecondary
                font.family: Tokens.titleFont
                font.pixelSize: 13
                elide: Text.ElideRight
            }
        }
    }

    MouseArea {
        id: area
        Accessible.role: Accessible.Button
        Accessible.name: tile.title
        Accessible.onPressAction: tile.tapped()
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }

    PlainToolTip {
        id: tip
        text: tile.toolTipText
        hovered: area.containsMouse
        pressed: area.pressed
    }
}
