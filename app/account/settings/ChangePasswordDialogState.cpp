/*
 * Checks both password fields on save, then runs the change as a coroutine and reports its outcome
 * in the message bar. The running flag blocks a second save until the first has ended.
 */
#include "ChangePasswordDialogState.h"

#include "account/AuthService.h"
#include "core/AppException.h"
#include "core/Zone.h"
#include "ui/MessageBar.h"

#include <QColor>
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

void ChangePasswordDialogState::setCurrentPassword(const QString& value)
{
    if (value == m_current)
        return;
    m_current = value;
    emit fieldsChanged();
}

void ChangePasswordDialogState::setNewPassword(const QString& value)
{
    if (value == m_new)
        return;
    m_new = value;
    emit fieldsChanged();
}

QString ChangePasswordDialogState::currentPasswordRule(const QString& value)
{
    return value.isEmpty() ? QString::fromUtf8(kRequired) : QString();
}

QString ChangePasswordDialogState::newPasswordRule(const QString& value)
{
    // "abcde" has 5 units and is refused; "abcdef" has 6 and passes.
    return value.size() < 6 ? QString::fromUtf8(kTooShort) : QString();
}

void ChangePasswordDialogState::save()
{
    if (m_running || isClosed())
        return;
    m_currentError = currentPasswordRule(m_current);
    m_newError = newPasswordRule(m_new);
    // Emitted even when both rules pass, so messages left from an earlier try disappear.
    emit errorsChanged();
    if (!m_currentError.isEmpty() || !m_newError.isEmpty())
        return;
    m_running = true;
    emit runningChanged();
    // The passwords are passed by value, so typing during the change does not alter it.
    Zone::spawn(_change(m_new, m_current));
}

QCoro::Task<> ChangePasswordDialogState::_change(QString newPassword, QString currentPassword)
{
    // Two lifetimes are followed: the dialog may be dismissed while its page stays, and the result
    // is still shown there.
    QPointer self(this);
    const ScreenGuard page = pageGuard();
    try {
        co_await auth().changePassword(newPassword, currentPassword);
        if (page) {
            // A dialog dismissed meanwhile is not closed again.
            if (self)
                self->close();
            MessageBar::instance()->show(QString::fromUtf8(kChanged), QColor(0x4C, 0xAF, 0x50));
        }
    } catch (...) {
        if (page)
            MessageBar::instance()->show(u"Erreur: "_s + UserMessage::of(std::current_exception(), lcAccount()), Qt::red);
    }
    if (self) {
        m_running = false;
        emit runningChanged();
    }
}
