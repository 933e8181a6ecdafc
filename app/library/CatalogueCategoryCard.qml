import QtQuick
import Skyvane

// A hub card: frosted panel with the icon, the title over its description line and a
// chevron; brighter, with a stronger border and a shadow, while highlighted.
Item {
    id: card

    property string title
    property string description
    property string icon
    property bool iconRegular: false
    property bool highlighted: false
    signal hoverEntered
    signal hoverExited
    signal tapped

    implicitHeight: Math.max(glyph.implicitHeight, texts.implicitHeight) + 48

    CatalogueShadow {
        x: -spread
        y: 4 - spread
        width: card.width + 2 * spread
        height: card.height + 2 * spread
        radius: 16
        blurRadius: 12
        color: Tokens.cardShadow
        opacity: card.highlighted ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }
    }

    GlassPanel {
        anchors.fill: parent
        radius: 16
        blurSigma: 5
        gradientStart: card.highlighted ? Tokens.glassHighlightStart : Tokens.glassGradientStart
        gradientEnd: card.highlighted ? Tokens.glassHighlightEnd : Tokens.glassGradientEnd
        borderColor: "transparent"

        Behavior on gradientStart {
            ColorAnimation {
                duration: 200
            }
        }
        Behavior on gradientEnd {
            ColorAnimation {
                duration: 200
            }
        }
    }

    Rectangle {
        objectName: "cardBorder"
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1.5
        border.color: card.highlighted ? Tokens.glassHighlightBorder : Tokens.glassCardBorder

        Behavior on border.color {
            ColorAnimation {
                duration: 200
            }
        }
    }

    FaIcon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        text: card.icon
        regular: card.iconRegular
        color: Tokens.textPrimary
        font.pixelSize: 36
    }

    Column {
        id: texts
        anchors.left: glyph.right
        anchors.leftMargin: 20
        anchors.right: chevron.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.title
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.bold: true
            font.pixelSize: 20
            elide: Text.ElideRight
        }

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.description
            color: Tokens.descriptionText
            font.pixelSize: Tokens.bodySize
            wrapMode: Text.Wrap
        }
    }

    FaIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        text: "\uf054"
        color: Tokens.textPrimary
        font.pixelSize: 18
    }

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: card.title
        Accessible.onPressAction: card.tapped()
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: card.hoverEntered()
        onExited: card.hoverExited()
        onClicked: card.tapped()
    }
}
