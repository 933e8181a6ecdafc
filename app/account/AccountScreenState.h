/*
 * Feeds the account page: QML binds to the properties, and one shared signal, changed, refreshes
 * both the form mode and the sign-in flag.
 */
#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The account page: the form's mode, and whether somebody is signed in.
class AccountScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool isLogin READ isLogin NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString creditText READ creditText CONSTANT)
public:
    explicit AccountScreenState(QObject* parent = nullptr);

    bool isLogin() const { return m_isLogin; }
    bool signedIn() const { return m_signedIn; }
    Q_INVOKABLE void _toggleFormType();
    QString creditText() const;
    Q_INVOKABLE void openCredit();

    void classBegin() override {}
    // The cloud is first consulted here, once QML has set the object's properties.
    void componentComplete() override;

signals:
    void changed();

private:
    void onAuthState();
    QCoro::Task<> _checkUserDocument(QString uid);
    bool m_isLogin = true;
    // Starts as signed out, so a first notice without a user emits nothing.
    bool m_signedIn = false;
};
