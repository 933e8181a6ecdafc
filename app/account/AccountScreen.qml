import QtQuick
import Skyvane

// Where a user who is not signed in signs in, signs up or asks for a reset e-mail.
BackgroundContainer {
    id: page

    readonly property bool wide: width >= 900

    AccountScreenState {
        id: account
    }

    Flickable {
        visible: !account.signedIn
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: content
            width: Math.min(parent.width, page.wide ? 1000 : 600)
            height: Math.max(parent.height, implicitHeight)
            anchors.horizontalCenter: parent.horizontalCenter
            // The credit line 24 under the card and 8 above the bottom: both forms and the line
            // fit a window of 1280 x 720.
            implicitHeight: top.implicitHeight + 24 + credit.implicitHeight + 8

            Column {
                id: top
                width: parent.width
                spacing: 24

                Column {
                    width: parent.width
                    spacing: 16

                    Text {
                        width: parent.width
                        text: "Skyvane"
                        color: Tokens.textPrimary
                        font.family: Tokens.titleFont
                        font.pixelSize: page.wide ? 56 : 42
                        font.bold: true
                        style: Text.Raised
                        styleColor: Tokens.textShadow
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 16
                    }

                    Text {
                        width: parent.width
                        text: "All You Need To Fly 😉"
                        color: Tokens.taglineText
                        font.family: Tokens.titleFont
                        font.pixelSize: page.wide ? 32 : 26
                        font.weight: Font.Light
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 12
                    }
                }

                AuthCard {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(420, parent.width)
                    isLogin: account.isLogin
                    onToggle: account._toggleFormType()
                }
            }

            Text {
                textFormat: Text.PlainText
                id: credit
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                anchors.horizontalCenter: parent.horizontalCenter
                text: account.creditText
                color: Tokens.textSecondary
                font.pixelSize: Tokens.labelSize

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: account.openCredit()
                }
            }
        }
    }

    Rectangle {
        visible: account.signedIn
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Tokens.accountBar

        AppBar {
            anchors.fill: parent
            title: "Mon Compte"
            showBack: Navigation.canPop()
        }
    }
}
