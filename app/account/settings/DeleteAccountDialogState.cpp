/*
 * Runs the account deletion once the password is given and the box is ticked. On success the whole
 * route stack is replaced by the account guard's page; on failure the reason goes to the message
 * bar and the dialog can be used again.
 */
#include "DeleteAccountDialogState.h"

#include "account/AuthService.h"
#include "core/AppException.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "ui/MessageBar.h"
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

void DeleteAccountDialogState::setPassword(const QString& value)
{
    if (value == m_password)
        return;
    m_password = value;
    emit changed();
}

void DeleteAccountDialogState::setConfirmed(bool value)
{
    if (value == m_confirmed)
        return;
    m_confirmed = value;
    emit changed();
}

void DeleteAccountDialogState::togglePasswordHidden()
{
    m_hidden = !m_hidden;
    emit changed();
}

void DeleteAccountDialogState::cancel()
{
    // While a deletion runs, cancelling is ignored, as its outcome is still to come.
    if (!m_deleting)
        close();
}

QString DeleteAccountDialogState::failureText(const QString& error)
{
    QString text = error;
    const qsizetype at = text.indexOf(u"Exception: "_s);
    // The prefix is 11 characters long, so "Exception: Refus" becomes "Erreur: Refus". Text
    // without it is kept whole.
    if (at >= 0)
        text.remove(at, 11);
    return u"Erreur: "_s + text;
}

void DeleteAccountDialogState::remove()
{
    if (!canDelete())
        return;
    // This also turns canDelete false, so a second call returns above.
    m_deleting = true;
    emit changed();
    Zone::spawn(_delete(m_password));
}

QCoro::Task<> DeleteAccountDialogState::_delete(QString password)
{
    QPointer self(this);
    const ScreenGuard page = pageGuard();
    try {
        co_await auth().deleteAccount(password);
        RootNavigator* nav = ScreenGuard::navigatorOf(self);
        if (page && nav)
            nav->pushAndRemoveUntil(Pages::url(Page::AuthWrapper), {}, keepNoRoute);
    } catch (const AppException& e) {
        // The service's own French sentence.
        if (page)
            MessageBar::instance()->show(failureText(e.text()), Qt::red);
    } catch (...) {
        if (page)
            MessageBar::instance()->show(u"Erreur: "_s + UserMessage::of(std::current_exception(), lcAccount()), Qt::red);
    }
    // The dialog may have gone with the old routes, so its flag is reset only if it still exists.
    if (self) {
        m_deleting = false;
        emit changed();
    }
}
