import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The administrator's user list: the search by e-mail and one card per user.
Item {
    id: screen

    readonly property bool wide: width >= 480

    AdminUsersScreenState {
        id: list
        objectName: "usersState"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Text {
            text: "Utilisateurs"
            color: Tokens.textPrimary
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }

        GridLayout {
            Layout.fillWidth: true
            columns: screen.wide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 8

            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: "Rechercher par email ou UID"
                text: list.searchText
                onTextChanged: list.searchText = text
            }

            Button {
                objectName: "searchButton"
                Layout.preferredWidth: screen.wide ? 120 : -1
                Layout.fillWidth: !screen.wide
                text: "Rechercher"
                onClicked: list.search()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyRing {
                anchors.centerIn: parent
                visible: list.loading
                running: visible
            }

            ErrorText {
                objectName: "listError"
                anchors.centerIn: parent
                width: parent.width
                visible: !list.loading && list.hasError
                text: "Erreur: " + list.error
                horizontalAlignment: Text.AlignHCenter
            }

            Text {
                anchors.centerIn: parent
                visible: !list.loading && !list.hasError && users.count === 0
                text: "Aucun utilisateur trouvé"
                color: Tokens.textSecondary
                font.pixelSize: Tokens.bodySize
            }

            ListView {
                id: users
                objectName: "userList"
                anchors.fill: parent
                visible: !list.loading && !list.hasError
                clip: true
                model: list.users
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar {}

                delegate: Column {
                    id: row
                    required property int index
                    required property string uid
                    required property string email
                    required property bool isAdmin
                    required property bool loading
                    width: ListView.view.width

                    Rectangle {
                        width: parent.width
                        height: row.index > 0 ? 1 : 0
                        color: Tokens.glassBorder
                    }

                    UserCard {
                        width: parent.width
                        uid: row.uid
                        email: row.email
                        isAdmin: row.isAdmin
                        loading: row.loading
                        compact: row.width < 480
                        onToggleAdmin: value => list.toggleAdmin(row.uid, value)
                        onDeleteRequested: () => list.confirmDeleteUser(row.uid, row.email)
                    }
                }
            }
        }
    }
}
