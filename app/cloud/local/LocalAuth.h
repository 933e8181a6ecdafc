#pragma once
#include "cloud/CloudAuth.h"
#include "LocalCloud.h"

#include <QDateTime>
#include <memory>

class LocalStore;
template <typename Error> class LocalOperation;

// E-mail and password accounts of the local cloud. The signed-in user is kept in the database,
// so a new LocalAuth on the same folder starts signed in. Every call runs one event-loop turn
// after it is made (password hashing then runs on a worker thread). authStateChanged and
// idTokenChanged are emitted directly, as the state changes, before the task of the call that
// signed in or out completes; idTokenChanged also follows every new token (re-authentication,
// password change, forced refresh). Refusals are AuthError with the cloud's codes, and
// "no-current-user" for calls that need a signed-in user.
class LocalAuth : public CloudAuth {
    Q_OBJECT
public:
    LocalAuth(std::shared_ptr<LocalStore> store, std::function<QDateTime()> now);

    std::optional<CloudUser> currentUser() const override;
    QCoro::Task<CloudUser> signIn(QString email, QString password) override;
    QCoro::Task<CloudUser> createUser(QString email, QString password) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> sendPasswordResetEmail(QString email) override;
    QCoro::Task<> reauthenticate(QString email, QString password) override;
    QCoro::Task<> updatePassword(QString newPassword) override;
    QCoro::Task<> deleteUser() override;
    QCoro::Task<QString> idToken(bool forceRefresh) override;
    QCoro::Task<QJsonObject> idTokenClaims() override;

    // The signed-in user's id; empty when nobody is signed in.
    QString uid() const { return m_session ? m_session->uid : QString(); }
    // Whether `token` is the signed-in user's current ID token.
    bool holdsToken(const QString& token) const { return m_session && !token.isEmpty() && m_session->token == token; }
    // Ends the session when it is that of `uid` (its account was deleted elsewhere).
    void accountRemoved(const QString& uid);

    static constexpr qint64 kRecentLoginSeconds = 5 * 60;

private:
    struct Session {
        QString uid;
        QString email;
        QDateTime authTime;
        QString token;
    };

    struct Account {
        QString uid;
        QString email;
    };
    // An operation of this object (LocalOperation), run as the user signed in now.
    LocalOperation<AuthError> operation();
    // The account whose password this is; refusals as for signIn. Throws StoreError.
    QCoro::Task<Account> checkPassword(LocalOperation<AuthError> operation, QString email, QString password);

    void restoreSession();
    void startSession(const QString& uid, const QString& email);
    void endSession();
    const Session& requireSession() const;
    void requireRecentLogin() const;

    std::shared_ptr<LocalStore> m_store;
    std::function<QDateTime()> m_now;
    std::optional<Session> m_session;
};
