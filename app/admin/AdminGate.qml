import QtQuick
import QtQuick.Layouts
import Skyvane

// Shows its content only to an administrator.
Item {
    id: gate

    property Component content

    AdminGateState {
        id: access
        objectName: "gateState"
    }

    BusyRing {
        anchors.centerIn: parent
        visible: access.loading
        running: visible
    }

    ErrorText {
        objectName: "gateError"
        anchors.centerIn: parent
        width: parent.width
        visible: !access.loading && access.hasError
        text: "Erreur: " + access.error
        horizontalAlignment: Text.AlignHCenter
    }

    Loader {
        anchors.fill: parent
        active: !access.loading && !access.hasError && access.admin
        sourceComponent: gate.content
    }

    ColumnLayout {
        objectName: "accessRequired"
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        visible: !access.loading && !access.hasError && !access.admin
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: "Accès administrateur requis"
            color: Tokens.textPrimary
            font.pixelSize: Tokens.sectionTitleSize
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Connecté en tant que: " + (access.email.length > 0 ? access.email : "—")
            color: Tokens.textSecondary
            font.pixelSize: Tokens.bodySize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        AdminOutlinedButton {
            objectName: "recheckButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Re-vérifier l'accès"
            onClicked: access.loadClaims()
        }
    }
}
