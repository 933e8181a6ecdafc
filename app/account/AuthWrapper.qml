import QtQuick
import Skyvane

// The account guard: the account screen when nobody is signed in or the user has no
// document, the home hub otherwise.
Rectangle {
    id: wrapper

    color: Tokens.pageBackdrop

    AuthWrapperState {
        id: guard
    }

    BusyRing {
        anchors.centerIn: parent
        visible: guard.status === AuthWrapperState.Waiting || guard.status === AuthWrapperState.DocumentPending
        running: visible
    }

    Loader {
        anchors.fill: parent
        active: guard.status === AuthWrapperState.SignedOut
        sourceComponent: AccountScreen {}
    }

    Loader {
        id: home
        anchors.fill: parent
        active: guard.status === AuthWrapperState.Home
        sourceComponent: HomeScreen {}
    }

    Binding {
        target: home.item
        property: "user"
        value: guard.user
        when: home.item !== null
    }
}
