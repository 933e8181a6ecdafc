import QtQuick
import Skyvane

// One station of the OPMET board: the code and wind at the left, the METAR and TAF in the
// middle, the flight-rules badge and the delete button at the right.
Rectangle {
    id: card

    required property MetarStationsScreenState board
    required property string station
    required property string wind
    required property string metar
    required property bool metarShown
    required property string metarNote
    required property string qnh
    required property string temperature
    required property string taf
    required property bool tafShown
    required property string tafNote
    required property string flightRules
    required property color badgeColor

    objectName: "card:" + station
    implicitHeight: Math.max(left.implicitHeight, middle.implicitHeight, right.implicitHeight) + 32
    radius: 14
    color: Tokens.cardSurface
    border.color: Tokens.glassBorder

    Column {
        id: left
        x: 16
        y: 16
        width: 120
        spacing: 6

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.station
            color: Tokens.textPrimary
            font.pixelSize: Tokens.sectionTitleSize
            font.bold: true
            elide: Text.ElideRight
        }

        Row {
            visible: card.wind !== ""
            spacing: 6

            FaIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: "\uf124"
                color: Tokens.textSecondary
                font.pixelSize: 12
            }

            Text {
                textFormat: Text.PlainText
                objectName: "wind"
                text: card.wind
                color: Tokens.textSecondary
                font.pixelSize: Tokens.bodySize
            }
        }
    }

    Column {
        id: middle
        anchors.left: left.right
        anchors.leftMargin: 16
        anchors.right: right.left
        anchors.rightMargin: 16
        y: 16
        spacing: 6

        Text {
            text: "METAR"
            color: Tokens.textTertiary
            font.pixelSize: Tokens.captionSize
            font.bold: true
        }

        Text {
            textFormat: Text.PlainText
            objectName: "metar"
            width: parent.width
            text: card.metar
            color: card.metarShown ? Tokens.textPrimary : Tokens.textSecondary
            font.family: "DejaVu Sans Mono"
            font.pixelSize: Tokens.bodySize
            wrapMode: Text.Wrap
        }

        Text {
            textFormat: Text.PlainText
            objectName: "metarNote"
            visible: card.metarNote !== ""
            width: parent.width
            text: card.metarNote
            color: Tokens.error
            font.pixelSize: Tokens.captionSize
            wrapMode: Text.Wrap
        }

        Row {
            visible: card.metarShown && (card.qnh !== "" || card.temperature !== "")
            spacing: 16

            Text {
                textFormat: Text.PlainText
                objectName: "qnh"
                visible: card.qnh !== ""
                text: card.qnh
                color: Tokens.textPrimary
                font.pixelSize: Tokens.bodySize
                font.bold: true
            }

            Text {
                textFormat: Text.PlainText
                objectName: "temperature"
                visible: card.temperature !== ""
                text: card.temperature
                color: Tokens.textPrimary
                font.pixelSize: Tokens.bodySize
                font.bold: true
            }
        }

        Text {
            topPadding: 6
            text: "TAF"
            color: Tokens.textTertiary
            font.pixelSize: Tokens.captionSize
            font.bold: true
        }

        Text {
            textFormat: Text.PlainText
            objectName: "taf"
            width: parent.width
            text: card.taf
            color: card.tafShown ? Tokens.textPrimary : Tokens.textSecondary
            font.family: "DejaVu Sans Mono"
            font.pixelSize: Tokens.bodySize
            wrapMode: Text.Wrap
        }

        Text {
            textFormat: Text.PlainText
            objectName: "tafNote"
            visible: card.tafNote !== ""
            width: parent.width
            text: card.tafNote
            color: Tokens.error
            font.pixelSize: Tokens.captionSize
            wrapMode: Text.Wrap
        }
    }

    Column {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 16
        width: 72
        spacing: 8

        Rectangle {
            objectName: "badge"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: card.flightRules !== ""
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 8
            radius: 8
            color: card.badgeColor

            Text {
                textFormat: Text.PlainText
                id: badgeText
                anchors.centerIn: parent
                text: card.flightRules
                color: Tokens.textPrimary
                font.pixelSize: Tokens.labelSize
                font.bold: true
            }
        }

        IconButton {
            objectName: "deleteButton"
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\uf2ed"
            regular: true
            accessibleName: "Supprimer " + card.station
            onClicked: card.board.removeStation(card.station)
        }
    }
}
