/*
 * Declares the state of the password dialog. The fields are bound both ways, while the error texts
 * and the running flag are read-only results of save. Editing a field does not check it again, so
 * an error stays until the next accepted save call.
 */
#pragma once
#include "SettingsDialogState.h"

#include <QCoroTask>
#include <QString>

// The password dialog: two hidden fields, their rules and the change.
class ChangePasswordDialogState : public SettingsDialogState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr const char* kRequired = "Champ requis";
    static constexpr const char* kTooShort = "6 caractères minimum";
    static constexpr const char* kChanged = "Mot de passe changé avec succès.";

    using SettingsDialogState::SettingsDialogState;

    QString currentPassword() const { return m_current; }
    void setCurrentPassword(const QString& value);
    QString newPassword() const { return m_new; }
    void setNewPassword(const QString& value);
    QString currentPasswordError() const { return m_currentError; }
    QString newPasswordError() const { return m_newError; }
    bool running() const { return m_running; }

    // The rules: empty current password, new password under 6 UTF-16 code units.
    static QString currentPasswordRule(const QString& value);
    // Both rules return the message to show, or an empty string when the value passes. Characters
    // outside the basic plane count as two units, so three such emoji already reach the minimum of
    // 6.
    static QString newPasswordRule(const QString& value);

    // "Enregistrer": validates, then changes the password; ignored while a change runs.
    Q_INVOKABLE void save();

signals:
    void fieldsChanged();
    void errorsChanged();
    void runningChanged();

private:
    QCoro::Task<> _change(QString newPassword, QString currentPassword);
    QString m_current;
    QString m_new;
    // Empty means no error; save relies on this to decide whether to go on.
    QString m_currentError;
    QString m_newError;
    // Set by save and cleared when the coroutine ends, after success and failure alike.
    bool m_running = false;
};
