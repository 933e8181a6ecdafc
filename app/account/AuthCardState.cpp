/*
 * Checks the sign-in and sign-up form, hands valid input to the authentication service and shows
 * the outcome, and runs the password-reset dialog beside it. Both flows have a synchronous entry
 * that validates and raises a busy flag, then a coroutine spawned in Zone that makes the call and
 * lowers the flag. Since the screen may vanish during an await, the coroutines test a guard before
 * touching members again.
 */
#include "AuthCardState.h"

#include "cloud/CloudApp.h"
#include "core/AppServices.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

AuthCardState::AuthCardState(QObject* parent) : QObject(parent) {}

void AuthCardState::setIsLogin(bool isLogin)
{
    if (isLogin == m_isLogin)
        return;
    m_isLogin = isLogin;
    m_nameError.clear();
    m_emailError.clear();
    m_passwordError.clear();
    m_confirmError.clear();
    // The saved address goes too, or the reset dialog would be prefilled from the form just left.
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
    // A mode judges only its own fields: for a login, name and confirmation are ignored. A
    // password of 5 characters is refused and one of 6 passes, in both modes.
    m_nameError = !m_isLogin && name.isEmpty() ? u"Entrez votre nom"_s : QString();
    m_emailError = email.isEmpty() ? u"Entrez un email"_s : QString();
    m_passwordError = password.size() < 6 ? u"Entrez un mot de passe de 6 caractères ou plus"_s : QString();
    m_confirmError = !m_isLogin && confirm != password ? u"Les mots de passe ne correspondent pas"_s : QString();
    const bool valid = m_nameError.isEmpty() && m_emailError.isEmpty() && m_passwordError.isEmpty() && m_confirmError.isEmpty();
    if (!valid) {
        emit changed();
        return false;
    }
    m_savedName = m_isLogin ? QString() : name;
    m_savedEmail = email;
    m_savedPassword = password;
    // Raised before the coroutine is spawned, so a second submit is refused until _submit lowers
    // it, which after a sign-up waits for the confirmation to close.
    m_loading = true;
    m_errorMessage.clear();
    emit changed();
    Zone::spawn(_submit());
    return true;
}

QCoro::Task<> AuthCardState::_submit()
{
    const auto alive = ScreenGuard::of(this);
    AuthService* auth = AppServices::instance()->auth();
    // Local copies, because setIsLogin may clear the saved fields during the await. m_isLogin is
    // read below before the first suspension.
    const QString email = m_savedEmail, password = m_savedPassword, name = m_savedName;
    std::exception_ptr other;
    try {
        if (m_isLogin) {
            co_await auth->signIn(email, password);
        } else {
            co_await auth->signUp(email, name, password);
            // The account guard has usually replaced the page by now: then no confirmation.
            if (alive)
                co_await _showSignUpConfirmation(email, name);
        }
    } catch (const AuthError& e) {
        if (alive)
            m_errorMessage = e.message().isEmpty() ? u"An unknown error occurred."_s : e.message();
    } catch (...) {
        // Errors other than AuthError are held until the busy flag is lowered, then rethrown for
        // Zone to report.
        other = std::current_exception();
    }
    if (alive) {
        m_loading = false;
        emit changed();
    }
    if (other)
        std::rethrow_exception(other);
}

QCoro::Task<> AuthCardState::_showSignUpConfirmation(QString email, QString name)
{
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    // An empty name leaves out the comma: "Ana" gives "Bienvenue, Ana!", no name gives
    // "Bienvenue!".
    const QString welcome = u"Bienvenue"_s + (name.isEmpty() ? QString() : u", "_s + name) + u'!';
    const QString account = u"Votre compte ("_s + (email.isEmpty() ? u"email non renseigné"_s : email)
                            + u") a été créé avec succès."_s;
    QVariantMap properties;
    properties.insert(u"title"_s, u"Inscription réussie"_s);
    properties.insert(u"text"_s, welcome + u'\n' + account + u"\nVous êtes maintenant connecté et pouvez utiliser l'application."_s);
    properties.insert(u"buttons"_s, QStringList{u"Fermer"_s, u"Continuer"_s});
    co_await nav->pushForResult(Pages::url(Page::MessageDialog), properties, RouteOptions::dialog());
}

void AuthCardState::_showResetPasswordDialog()
{
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        return;
    // Prefilled only when the reset address is still empty; the saved one comes from the last
    // submission that passed the rules.
    if (!m_savedEmail.isEmpty() && m_resetEmail.isEmpty())
        setResetEmail(m_savedEmail);
    m_resetError.clear();
    emit resetChanged();
    QVariantMap properties;
    // The dialog gets this object itself, so it can read and set the reset state directly.
    properties.insert(u"card"_s, QVariant::fromValue(static_cast<QObject*>(this)));
    m_resetRoute = nav->push(Pages::url(Page::ResetPasswordDialog), properties, RouteOptions::dialog());
}

void AuthCardState::doSend()
{
    if (m_sending)
        return;
    const QString email = m_resetEmail.trimmed();
    // The pattern asks for text before an @ and, after it, a dot with text on both sides; whether
    // the address exists is not tested.
    static const QRegularExpression shape(u"^.+@.+\\..+$"_s);
    if (email.isEmpty() || !shape.match(email).hasMatch()) {
        m_resetError = u"Entrez un email valide"_s;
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
    const auto alive = ScreenGuard::of(this);
    bool sent = false;
    try {
        co_await CloudApp::auth().sendPasswordResetEmail(email);
        sent = true;
    } catch (const AuthError& e) {
        if (alive)
            m_resetError = e.message().isEmpty() ? u"Erreur lors de l'envoi de l'email."_s : e.message();
    } catch (...) {
        if (alive)
            m_resetError = u"Une erreur est survenue."_s;
    }
    if (sent && alive) {
        RootNavigator* nav = ScreenGuard::navigatorOf(this);
        // The user may have closed the dialog or opened another page meanwhile; popping
        // unconditionally would remove the wrong one.
        if (m_resetRoute && nav && nav->top() == m_resetRoute)
            nav->pop();
        if (nav) {
            QVariantMap properties;
            properties.insert(u"title"_s, u"Email envoyé"_s);
            properties.insert(u"icon"_s, u"\uf058"_s);
            properties.insert(u"iconColor"_s, u"#4CAF50"_s);
            properties.insert(u"text"_s, u"Un email de réinitialisation a été envoyé à "_s + email
                                              + u". Vérifiez votre boîte de réception et suivez les instructions."_s);
            properties.insert(u"buttons"_s, QStringList{u"OK"_s});
            co_await nav->pushForResult(Pages::url(Page::MessageDialog), properties, RouteOptions::dialog());
        }
    }
    // The guard is tested again because the confirmation was awaited too, and the screen may have
    // gone since.
    if (alive) {
        m_sending = false;
        emit resetChanged();
    }
}
