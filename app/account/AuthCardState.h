/*
 * Declares the state QML binds to for the account form and the reset dialog. Three notify signals
 * split it: isLoginChanged for the mode, changed for the form's errors and busy flag, resetChanged
 * for the dialog, so typing a reset address does not refresh the form. The field texts are passed
 * to submit, and formReset asks QML to empty them.
 */
#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Route;

// The sign-in / sign-up form: its rules, its call to the authentication service, and the
// password-reset dialog.
class AuthCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLogin READ isLogin WRITE setIsLogin NOTIFY isLoginChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY changed)
    Q_PROPERTY(QString resetEmail READ resetEmail WRITE setResetEmail NOTIFY resetChanged)
    Q_PROPERTY(QString resetError READ resetError NOTIFY resetChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY resetChanged)
public:
    explicit AuthCardState(QObject* parent = nullptr);

    bool isLogin() const { return m_isLogin; }
    void setIsLogin(bool isLogin);
    // True from an accepted submission until its outcome is in, and after a sign-up until the
    // confirmation closes.
    bool loading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    QString nameError() const { return m_nameError; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmError() const { return m_confirmError; }
    QString resetEmail() const { return m_resetEmail; }
    void setResetEmail(const QString& email);
    QString resetError() const { return m_resetError; }
    bool sending() const { return m_sending; }

    // The form's fields at the moment of submission; false when a rule failed.
    Q_INVOKABLE bool submit(const QString& name, const QString& email, const QString& password, const QString& confirm);
    Q_INVOKABLE void _showResetPasswordDialog();
    // Sends to the trimmed resetEmail; ignored while a send is running.
    Q_INVOKABLE void doSend();

signals:
    void isLoginChanged();
    void changed();
    void resetChanged();
    // The fields are to be emptied.
    void formReset();

private:
    QCoro::Task<> _submit();
    QCoro::Task<> _send(QString email);
    QCoro::Task<> _showSignUpConfirmation(QString email, QString name);

    bool m_isLogin = true;
    bool m_loading = false;
    QString m_errorMessage, m_nameError, m_emailError, m_passwordError, m_confirmError;
    // Copies of the last input that passed the rules, cleared when the mode changes; m_savedName
    // stays empty for a login.
    QString m_savedEmail, m_savedPassword, m_savedName;
    QString m_resetEmail, m_resetError;
    bool m_sending = false;
    // QPointer turns null when the route is destroyed, so _send can test it before closing the
    // dialog.
    QPointer<Route> m_resetRoute;
};
