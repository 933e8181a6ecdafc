pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Dossiers Générés": the archive of generated dossiers, its search and its actions.
BackgroundContainer {
    id: page

    property bool fromGeneration: false

    padding: 16

    DossiersScreenState {
        id: archive
        objectName: "dossiersState"
        fromGeneration: page.fromGeneration
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        RowLayout {
            id: titleRow
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 56
            spacing: 8

            IconButton {
                objectName: "backButton"
                glyph: "\uf060"
                accessibleName: "Retour"
                onClicked: Navigation.maybePopRoute()
            }

            Item {
                id: titleSlot
                Layout.fillWidth: true
                Layout.fillHeight: true

                // Centred on the page, whatever the buttons on either side.
                Text {
                    objectName: "archiveTitle"
                    x: (titleRow.width - width) / 2 - titleSlot.x
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !archive.searching
                    text: "Dossiers Générés"
                    color: Tokens.textPrimary
                    font.family: Tokens.titleFont
                    font.pixelSize: Tokens.pageTitleSize
                    font.bold: true
                }

                TextField {
                    id: searchField
                    objectName: "searchField"
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    visible: archive.searching
                    placeholderText: "Rechercher par nom, catégorie, N°..."
                    placeholderTextColor: Tokens.placeholderText
                    color: Tokens.textPrimary
                    text: archive.searchText
                    onTextEdited: archive.searchText = text
                    onVisibleChanged: if (visible) forceActiveFocus()
                }
            }

            IconButton {
                objectName: "searchButton"
                glyph: archive.searching ? "\uf00d" : "\uf002"
                toolTip: "Rechercher"
                onClicked: archive.toggleSearch()
            }

            IconButton {
                objectName: "deleteAllButton"
                visible: !archive.searching
                enabled: archive.hasDossiers
                glyph: "\uf51a"
                toolTip: "Tout supprimer"
                onClicked: archive.removeAll()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyRing {
                anchors.centerIn: parent
                running: archive.loading
                visible: archive.loading
                Material.accent: Tokens.textPrimary
            }

            Text {
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: !archive.loading && list.count === 0
                text: "Aucun dossier trouvé"
                color: Tokens.textSecondary
                font.pixelSize: Tokens.bodyLargeSize
            }

            ListView {
                id: list
                objectName: "dossierList"
                anchors.fill: parent
                visible: !archive.loading
                clip: true
                spacing: 10
                model: archive.dossiers

                delegate: DossierCard {
                    width: ListView.view.width
                    onOpenRequested: archive.open(index)
                    onShareRequested: archive.share(index)
                    onRenameRequested: archive.rename(index)
                    onDeleteRequested: archive.remove(index)
                }
            }
        }
    }
}
