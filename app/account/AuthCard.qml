import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Skyvane

// The sign-in / sign-up form on its frosted card.
GlassPanel {
    id: card

    required property bool isLogin
    signal toggle

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 56
    radius: 20

    AuthCardState {
        id: form
        isLogin: card.isLogin
        onFormReset: {
            name.text = "";
            email.text = "";
            password.text = "";
            confirm.text = "";
        }
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: card.width - 56
        spacing: 14

        Text {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: card.isLogin ? "Content de vous revoir" : "Créer un compte"
            color: Tokens.textPrimary
            font.family: Tokens.titleFont
            font.pixelSize: Tokens.screenTitleSize
            font.bold: true
        }

        FormField {
            id: name
            objectName: "nameField"
            Layout.fillWidth: true
            visible: !card.isLogin
            label: "Nom"
            icon: "\uf007"
            error: form.nameError
        }

        FormField {
            id: email
            objectName: "emailField"
            Layout.fillWidth: true
            label: "Email"
            icon: "\uf0e0"
            input.inputMethodHints: Qt.ImhEmailCharactersOnly
            error: form.emailError
        }

        FormField {
            id: password
            objectName: "passwordField"
            Layout.fillWidth: true
            label: "Mot de passe"
            icon: "\uf023"
            echoMode: TextInput.Password
            error: form.passwordError
            onAccepted: form.submit(name.text, email.text, password.text, confirm.text)
        }

        FormField {
            id: confirm
            objectName: "confirmPasswordField"
            Layout.fillWidth: true
            visible: !card.isLogin
            label: "Confirmez le mot de passe"
            iconDelegate: LockOutlineIcon {
                objectName: "confirmLockIcon"
                color: Tokens.textSecondary
            }
            echoMode: TextInput.Password
            error: form.confirmError
        }

        Button {
            Layout.alignment: Qt.AlignRight
            visible: card.isLogin
            text: "Mot de passe oublié ?"
            flat: true
            onClicked: form._showResetPasswordDialog()
        }

        ErrorText {
            Layout.fillWidth: true
            visible: form.errorMessage.length > 0
            text: form.errorMessage
            horizontalAlignment: Text.AlignHCenter
        }

        BusyRing {
            Layout.alignment: Qt.AlignHCenter
            visible: form.loading
            running: visible
        }

        Button {
            objectName: "submitButton"
            Layout.fillWidth: true
            visible: !form.loading
            text: card.isLogin ? "Connexion" : "S'inscrire"
            highlighted: true
            onClicked: form.submit(name.text, email.text, password.text, confirm.text)
        }

        Button {
            Layout.alignment: Qt.AlignHCenter
            text: card.isLogin ? "Pas de compte ? S'inscrire" : "Déjà un compte ? Se connecter"
            flat: true
            onClicked: card.toggle()
        }
    }
}
