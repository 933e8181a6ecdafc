import QtQuick
import QtQuick.Controls
import Skyvane
import Skyvane.Pdf

// One remote PDF, full page: zoom buttons, a text search with previous and next, and a page
// badge that shows while the view moves. A plain page with its own dark app bar.
Rectangle {
    id: page

    required property string source
    required property string title

    color: Tokens.pdfViewerBackground

    PdfViewerScreenState {
        id: screenState
        source: page.source
    }

    Connections {
        target: screenState
        function onFocusSearchField() { searchField.forceActiveFocus() }
        function onUnfocusSearchField() { searchField.focus = false }
    }

    Rectangle {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Tokens.pdfViewerBar
        z: 1

        IconButton {
            id: backButton
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\uf060"
            accessibleName: "Retour"
            onClicked: Navigation.maybePopRoute()
        }

        Text {
            textFormat: Text.PlainText
            anchors.left: backButton.right
            anchors.leftMargin: 12
            anchors.right: actions.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: !screenState.searchMode
            text: page.title
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodyLargeSize
            elide: Text.ElideRight
        }

        TextField {
            id: searchField
            objectName: "searchField"
            anchors.left: backButton.right
            anchors.leftMargin: 12
            anchors.right: actions.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: screenState.searchMode
            text: screenState.searchText
            height: 44
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: "Search..."
            Accessible.name: placeholderText
            placeholderTextColor: Tokens.placeholderText
            color: Tokens.textPrimary
            font.pixelSize: Tokens.fieldTextSize
            background: null
            selectByMouse: true
            onTextEdited: screenState.searchText = text
            onAccepted: screenState.startSearch(text)
        }

        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            IconButton {
                objectName: "zoomInButton"
                glyph: "\uf00e"
                accessibleName: "Zoom avant"
                onClicked: screenState.zoomIn()
            }
            IconButton {
                objectName: "zoomOutButton"
                glyph: "\uf010"
                accessibleName: "Zoom arrière"
                onClicked: screenState.zoomOut()
            }
            IconButton {
                objectName: "searchToggle"
                glyph: screenState.searchMode ? "\uf00d" : "\uf002"
                accessibleName: screenState.searchMode ? "Fermer la recherche" : "Rechercher"
                onClicked: screenState.toggleSearch()
            }
            Row {
                visible: screenState.matchControlsShown
                anchors.verticalCenter: parent.verticalCenter

                IconButton {
                    objectName: "previousMatchButton"
                    glyph: "\uf062"
                    accessibleName: "Occurrence précédente"
                    onClicked: screenState.previousMatch()
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "matchCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    text: (screenState.currentMatchPosition + 1) + " / " + screenState.matchCount
                    color: Tokens.textPrimary
                    font.pixelSize: Tokens.bodySize
                }
                IconButton {
                    objectName: "nextMatchButton"
                    glyph: "\uf063"
                    accessibleName: "Occurrence suivante"
                    onClicked: screenState.nextMatch()
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AdPdfViewer {
            objectName: "pdfViewer"
            Accessible.role: Accessible.Document
            Accessible.name: "Document"
            anchors.fill: parent
            controller: screenState.controller
            params: screenState.params
            sourceUri: screenState.sourceUrl
        }

        Text {
            anchors.centerIn: parent
            visible: !screenState.hasSource
            text: "No PDF source provided"
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodySize
        }

        BusyRing {
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            running: screenState.loading
            visible: running
            enabled: false
            ownSurface: true
        }

        Rectangle {
            objectName: "pageBadge"
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: page.Window.height * 0.3
            width: badgeText.implicitWidth + 20
            height: badgeText.implicitHeight + 10
            radius: 8
            color: Tokens.pageBadge
            border.color: Tokens.glassCardBorder
            border.width: 1
            visible: screenState.pageCount > 0 && opacity > 0
            opacity: screenState.badgeVisible ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }

            Text {
                textFormat: Text.PlainText
                id: badgeText
                anchors.centerIn: parent
                text: screenState.currentPage + " / " + screenState.pageCount
                color: Tokens.textPrimary
                font.pixelSize: Tokens.labelSize
                font.weight: Font.DemiBold
            }
        }
    }
}
