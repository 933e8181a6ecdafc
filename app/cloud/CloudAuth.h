#pragma once
#include "CloudError.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// A signed-in account of the cloud's authentication.
struct CloudUser {
    QString uid;
    QString email;
    QStringList providers;  // sign-in provider ids, e.g. "password"
};

// A refusal of the authentication service: a code ("wrong-password", "email-already-in-use",
// "invalid-email", "weak-password", "user-not-found", "invalid-credential", "user-mismatch",
// "requires-recent-login", "network-request-failed", "operation-not-allowed") and a message
// (may be empty). The refusals every backend words alike come from AuthErrors.h.
class AuthError : public CloudError {
public:
    using CloudError::CloudError;
};

// The cloud's authentication client. Signals are the streams: whoever subscribes reads the
// present state with currentUser() and follows the signals from then on.
class CloudAuth : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<CloudUser> currentUser() const = 0;

    virtual QCoro::Task<CloudUser> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<CloudUser> createUser(QString email, QString password) = 0;
    virtual QCoro::Task<> signOut() = 0;
    virtual QCoro::Task<> sendPasswordResetEmail(QString email) = 0;
    // The current user proves who they are again (before a password change or a deletion).
    virtual QCoro::Task<> reauthenticate(QString email, QString password) = 0;
    virtual QCoro::Task<> updatePassword(QString newPassword) = 0;
    // Deletes the current user's login; the user is signed out.
    virtual QCoro::Task<> deleteUser() = 0;
    // The current user's ID token and its claims.
    virtual QCoro::Task<QString> idToken(bool forceRefresh) = 0;
    virtual QCoro::Task<QJsonObject> idTokenClaims() = 0;

signals:
    void authStateChanged();  // a user signed in or out
    void idTokenChanged();    // the above, and every new token
};
