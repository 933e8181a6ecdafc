pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Favoris": the bookmarks with their notes and answers.
BackgroundContainer {
    id: page

    padding: 16

    BookmarksScreenState {
        id: favourites
        objectName: "bookmarksState"
        Component.onCompleted: start()
    }

    BusyRing {
        anchors.centerIn: parent
        visible: favourites.loading
        running: visible
        Material.accent: Tokens.textPrimary
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !favourites.loading
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                glyph: "\uf060"
                toolTip: "Retour"
                onClicked: Navigation.popRoute()
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                // Both lines fill the column, so that it takes the row's free width whatever
                // their length and the clear-all button stays at the right.
                Text {
                    Layout.fillWidth: true
                    text: "Favoris"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.pageTitleSize
                    font.bold: true
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "header"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: favourites.headerText
                    color: Tokens.textSecondary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.labelSize
                }
            }

            IconButton {
                objectName: "clearAllButton"
                glyph: "\uf51a"
                toolTip: "Tout effacer"
                onClicked: favourites.confirmClearAll()
            }
        }

        GlassPanel {
            Layout.fillWidth: true
            implicitHeight: 48

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 6

                FaIcon {
                    text: "\uf002"
                    color: Tokens.textSecondary
                    font.pixelSize: 16
                }

                TextField {
                    id: search
                    objectName: "search"
                    Layout.fillWidth: true
                    placeholderText: "Rechercher… (question, catégorie, note)"
                    color: Tokens.textPrimary
                    background: null
                    font.family: Tokens.titleFont
                    onTextChanged: favourites.searchQuery = text
                }

                IconButton {
                    visible: favourites.searchQuery.length > 0
                    glyph: "\uf00d"
                    accessibleName: "Effacer la recherche"
                    onClicked: search.clear()
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            visible: favourites.showResultLine
            text: favourites.resultText
            color: Tokens.textSecondary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.labelSize
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                anchors.centerIn: parent
                visible: favourites.nothingShown
                text: "Aucun favori pour le moment"
                color: Tokens.textSecondary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodyLargeSize
            }

            ListView {
                id: list
                anchors.fill: parent
                visible: !favourites.nothingShown
                clip: true
                spacing: 10
                model: favourites.bookmarks
                onDragEnded: if (atYBeginning && verticalOvershoot < -60) favourites.refresh()
                delegate: BookmarkCard {
                    screen: favourites
                    width: ListView.view.width
                }
            }
        }
    }
}
