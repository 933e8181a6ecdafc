/*
 * Declares the state of the deletion dialog. All properties share one change signal, since
 * canDelete is derived from the password, the box and the running flag and must be read again when
 * any of them changes.
 */
#pragma once
#include "SettingsDialogState.h"

#include <QCoroTask>
#include <QString>

// The deletion dialog: password, confirmation box and the deletion.
class DeleteAccountDialogState : public SettingsDialogState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
public:
    using SettingsDialogState::SettingsDialogState;

    QString password() const { return m_password; }
    void setPassword(const QString& value);
    bool passwordHidden() const { return m_hidden; }
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool value);
    bool deleting() const { return m_deleting; }
    // An empty password never reaches the service, and remove tests this same condition, so a call
    // that bypasses a disabled button is refused too.
    bool canDelete() const { return m_confirmed && !m_password.isEmpty() && !m_deleting; }

    Q_INVOKABLE void togglePasswordHidden();
    Q_INVOKABLE void cancel();
    // "Supprimer définitivement".
    Q_INVOKABLE void remove();

    // The bar's text of a failed deletion: the first "Exception: " taken out.
    static QString failureText(const QString& error);

signals:
    void changed();

private:
    QCoro::Task<> _delete(QString password);
    QString m_password;
    // Affects the display only; the password starts masked.
    bool m_hidden = true;
    bool m_confirmed = false;
    bool m_deleting = false;
};
