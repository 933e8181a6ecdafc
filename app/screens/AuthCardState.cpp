/*
 * Runs the login and sign-up form and the password-reset dialog. submit validates the fields,
 * saves them and starts _submit, which calls the authentication service and reports through
 * m_errorMessage. The reset path goes from _showResetPasswordDialog, which hands this object to
 * the dialog, through doSend to _send. m_loading and m_sending each let one request run at a time,
 * and the coroutines test a QPointer after waiting because the card may be gone by then.
 */
#include "AuthCardState.h"

#include "Zone.h"
#include "cloud/CloudApp.h"
#include "services/AppServices.h"
#include "views/RootNavigator.h"

#include <QRegularExpression>

namespace {

const QUrl kResetDialog(u"qrc:/qt/qml/Skyvane/screens/ResetPasswordDialog.qml"_qs);
const QUrl kMessageDialog(u"qrc:/qt/qml/Skyvane/views/MessageDialog.qml"_qs);

RouteOptions dialogOptions()
{
    RouteOptions options;
    options.opaque = false;
    options.animated = false;
    return options;
}

} // namespace

AuthCardState::AuthCardState(QObject* parent) : QObject(parent) {}

void AuthCardState::setIsLogin(bool isLogin)
{
    if (isLogin == m_isLogin)
        return;
    // Changing the mode discards the errors and saved entries of the other form; formReset comes
    // last, once the state is consistent. The reset address is kept.
    m_isLogin = isLogin;
    m_nameError.clear();
    m_emailError.clear();
    m_passwordError.clear();
    m_confirmError.clear();
    m_savedEmail.clear();
    m_savedPassword.clear();
    m_savedName.clear();
    m_errorMessage.clear();
    emit isLoginChanged();
    emit changed();
    emit formReset();
}

void AuthCardState::setResetEmail(const QString& email)
{
    if (email == m_resetEmail)
        return;
    m_resetEmail = email;
    emit resetChanged();
}

bool AuthCardState::submit(const QString& name, const QString& email, const QString& password, const QString& confirm)
{
    if (m_loading)
        return false;
    // All four errors are worked out before any return, so every wrong field is marked at once. In
    // login mode the name and confirmation are ignored: an email with the password "12345" (5
    // characters) gives only the password error.
    m_nameError = !m_isLogin && name.isEmpty() ? u"Entrez votre nom"_qs : QString();
    m_emailError = email.isEmpty() ? u"Entrez un email"_qs : QString();
    m_passwordError = password.size() < 6 ? u"Entrez un mot de passe de 6 caractères ou plus"_qs : QString();
    m_confirmError = !m_isLogin && confirm != password ? u"Les mots de passe ne correspondent pas"_qs : QString();
    const bool valid = m_nameError.isEmpty() && m_emailError.isEmpty() && m_passwordError.isEmpty() && m_confirmError.isEmpty();
    if (!valid) {
        emit changed();
        return false;
    }
    m_savedName = m_isLogin ? QString() : name;
    m_savedEmail = email;
    m_savedPassword = password;
    // Set before the spawn, because a QCoro task runs at once up to its first suspension and may
    // already clear the flag again.
    m_loading = true;
    m_errorMessage.clear();
    emit changed();
    Zone::spawn(_submit());
    return true;
}

QCoro::Task<> AuthCardState::_submit()
{
    QPointer self(this);
    AuthService* auth = AppServices::instance()->auth();
    // Copied because setIsLogin can clear the saved fields while the request is pending.
    const QString email = m_savedEmail, password = m_savedPassword, name = m_savedName;
    std::exception_ptr other;
    try {
        if (m_isLogin) {
            co_await auth->signIn(email, password);
        } else {
            co_await auth->signUp(email, name, password);
            // The account guard has usually replaced the page by now: then no confirmation.
            if (stillShown(self))
                co_await _showSignUpConfirmation(email, name);
        }
    } catch (const AuthError& e) {
        if (self)
            m_errorMessage = e.message().isEmpty() ? u"An unknown error occurred."_qs : e.message();
    } catch (...) {
        // Kept and rethrown at the end, so that m_loading is cleared for unexpected exceptions
        // too.
        other = std::current_exception();
    }
    if (self) {
        m_loading = false;
        emit changed();
    }
    if (other)
        std::rethrow_exception(other);
}

QCoro::Task<> AuthCardState::_showSignUpConfirmation(QString email, QString name)
{
    RootNavigator* nav = RootNavigator::root();
    if (!nav)
        co_return;
    // "Ana" gives "Bienvenue, Ana!" and an empty name gives "Bienvenue!".
    const QString welcome = u"Bienvenue"_qs + (name.isEmpty() ? QString() : u", "_qs + name) + u'!';
    const QString account = u"Votre compte ("_qs + (email.isEmpty() ? u"email non renseigné"_qs : email)
                            + u") a été créé avec succès."_qs;
    QVariantMap properties;
    properties.insert(u"title"_qs, u"Inscription réussie"_qs);
    properties.insert(u"text"_qs, welcome + u'\n' + account + u"\nVous êtes maintenant connecté et pouvez utiliser l'application."_qs);
    properties.insert(u"buttons"_qs, QStringList{u"Fermer"_qs, u"Continuer"_qs});
    // The chosen button is ignored: both just close the dialog.
    co_await nav->pushForResult(kMessageDialog, properties, dialogOptions());
}

void AuthCardState::_showResetPasswordDialog()
{
    RootNavigator* nav = RootNavigator::root();
    if (!nav)
        return;
    // Prefilled from the last submission that passed validation, unless a reset address was
    // already entered.
    if (!m_savedEmail.isEmpty() && m_resetEmail.isEmpty())
        setResetEmail(m_savedEmail);
    m_resetError.clear();
    emit resetChanged();
    QVariantMap properties;
    properties.insert(u"card"_qs, QVariant::fromValue(static_cast<QObject*>(this)));
    // Remembered so that _send can tell whether this dialog is still the top page.
    m_resetRoute = nav->push(kResetDialog, properties, dialogOptions());
}

void AuthCardState::doSend()
{
    if (m_sending)
        return;
    const QString email = m_resetEmail.trimmed();
    static const QRegularExpression shape(u"^.+@.+\\..+$"_qs);
    if (email.isEmpty() || !shape.match(email).hasMatch()) {
        m_resetError = u"Entrez un email valide"_qs;
        emit resetChanged();
        return;
    }
    m_sending = true;
    m_resetError.clear();
    emit resetChanged();
    Zone::spawn(_send(email));
}

QCoro::Task<> AuthCardState::_send(QString email)
{
    QPointer self(this);
    bool sent = false;
    try {
        co_await CloudApp::auth().sendPasswordResetEmail(email);
        // Success is carried out of the try block, so the error texts there concern the sending
        // alone.
        sent = true;
    } catch (const AuthError& e) {
        if (self)
            m_resetError = e.message().isEmpty() ? u"Erreur lors de l'envoi de l'email."_qs : e.message();
    } catch (...) {
        if (self)
            m_resetError = u"Une erreur est survenue."_qs;
    }
    if (sent && self) {
        RootNavigator* nav = RootNavigator::root();
        // Popped only while it is on top; if the user has closed it, pop would remove another
        // page.
        if (m_resetRoute && nav && nav->top() == m_resetRoute)
            nav->pop();
        if (nav) {
            QVariantMap properties;
            properties.insert(u"title"_qs, u"Email envoyé"_qs);
            properties.insert(u"icon"_qs, u"\uf058"_qs);
            properties.insert(u"iconColor"_qs, u"#4CAF50"_qs);
            properties.insert(u"text"_qs, u"Un email de réinitialisation a été envoyé à "_qs + email
                                              + u". Vérifiez votre boîte de réception et suivez les instructions."_qs);
            properties.insert(u"buttons"_qs, QStringList{u"OK"_qs});
            co_await nav->pushForResult(kMessageDialog, properties, dialogOptions());
        }
    }
    // Tested again, since the card may have gone while the message was open. Until then m_sending
    // blocks another send.
    if (self) {
        m_sending = false;
        emit resetChanged();
    }
}
