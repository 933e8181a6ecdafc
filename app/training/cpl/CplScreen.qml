import QtQuick
import QtQuick.Layouts
import Skyvane

// The CPL training hub: the QCM and the Q/R entries.
BackgroundContainer {
    id: page

    padding: 16

    CplScreenState {
        id: hub
        objectName: "cplState"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                glyph: "\uf060"
                toolTip: "Retour"
                onClicked: Navigation.maybePopRoute()
            }

            FillColumn {
                spacing: 2

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "CPL"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: 30
                    font.weight: Font.Black
                    font.letterSpacing: 1.1
                }

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Licence de Pilote Commercial"
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.bodySize
                }
            }

            Item {
                implicitWidth: 48
            }
        }

        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property int tileWidth: hub.tileWidth(width)

            Flow {
                id: tiles
                anchors.centerIn: parent
                // As wide as the tiles of one line, so that a wrapped tile stands centred too.
                width: area.width >= 2 * area.tileWidth + 28 ? Math.min(1200, 2 * area.tileWidth + 28) : area.tileWidth
                spacing: 28

                GlassNavTile {
                    objectName: "qcmTile"
                    width: area.tileWidth
                    height: 200
                    glyph: "\uf059"
                    title: "QCMs"
                    subtitle: "Entraînez-vous par catégories"
                    toolTipText: "Accéder aux QCM par matières et catégories"
                    accent: Tokens.qcmAccent
                    onTapped: hub.openQcm()
                }

                GlassNavTile {
                    objectName: "qrTile"
                    width: area.tileWidth
                    height: 200
                    glyph: "\uf086"
                    title: "Q/R"
                    subtitle: "Questions & Réponses guidées"
                    toolTipText: "Révisions dirigées question par question"
                    accent: Tokens.qrAccent
                    onTapped: hub.openQr()
                }
            }
        }
    }
}
