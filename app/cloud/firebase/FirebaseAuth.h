#pragma once
#include "cloud/CloudAuth.h"
#include "FirebaseCloud.h"

#include <QDateTime>
#include <QJsonObject>
#include <functional>
#include <memory>

class SecureStorage;
class SecureStorageError;

// E-mail and password accounts of a Firebase project, over the Identity Toolkit REST API
// (accounts:signUp, signInWithPassword, sendOobCode, update, delete, lookup) with the API key
// as the `key` parameter, and the Secure Token API for new ID tokens. An ID token is renewed
// when less than kRefreshMarginSeconds of it remain, and on idToken(true). The refresh token
// is kept in `secrets` (the system keyring) and restored by restoreSession(); where no keyring
// runs it is not kept. The service's refusals become AuthError with the codes and messages of
// AuthErrors, as the embedded backend gives them ("no-current-user" for calls that need a
// signed-in user). The API key, tokens and passwords appear in no log line and no error text.
class FirebaseAuth : public CloudAuth {
    Q_OBJECT
public:
    FirebaseAuth(FirebaseEndpoints endpoints, std::shared_ptr<SecureStorage> secrets,
                 std::function<QDateTime()> now = {});

    // Takes up the sign-in kept in the keyring, if any; never fails (without a keyring, or with
    // an unreadable entry, nobody is signed in). The token is renewed at its first use.
    QCoro::Task<> restoreSession();

    std::optional<CloudUser> currentUser() const override;
    QCoro::Task<CloudUser> signIn(QString email, QString password) override;
    QCoro::Task<CloudUser> createUser(QString email, QString password) override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> sendPasswordResetEmail(QString email) override;
    QCoro::Task<> reauthenticate(QString email, QString password) override;
    QCoro::Task<> updatePassword(QString newPassword) override;
    QCoro::Task<> deleteUser() override;
    QCoro::Task<QString> idToken(bool forceRefresh) override;
    // The claims of the current ID token (its JWT payload).
    QCoro::Task<QJsonObject> idTokenClaims() override;

    // The name of the keyring entry of this project's sign-in.
    QString secretName() const;

    static constexpr qint64 kRefreshMarginSeconds = 5 * 60;

    // The refusal an error answer of the Identity Toolkit or the Secure Token API stands for:
    // {"error": {"code": 400, "message": "WEAK_PASSWORD : Password should be at least 6 characters"}}.
    static AuthError refusalOf(int status, const QByteArray& body);

private:
    struct Session {
        quint64 serial = 0;  // tells a session from the one that replaced it
        QString uid;
        QString email;
        QStringList providers;
        QString idToken;
        QString refreshToken;
        QDateTime expiresAt;  // invalid: no ID token yet
    };
    struct Tokens {
        QString uid;
        QString email;
        QString idToken;
        QString refreshToken;
        qint64 expiresIn = 0;
    };

    // POST <authBase>/v1/accounts:<method>?key=...; the answer or the mapped refusal.
    QCoro::Task<QJsonObject> accounts(QString method, QJsonObject body);
    // Signs in with the password without touching the session.
    QCoro::Task<Tokens> passwordSignIn(QString email, QString password);
    QCoro::Task<QStringList> providersOf(QString idToken);
    // A new ID token for the session `serial`; ends the session when the service no longer
    // accepts its refresh token.
    QCoro::Task<QString> refresh(quint64 serial);
    // Runs an accounts call that carries the ID token; once more with a new token when the
    // service refuses the token.
    QCoro::Task<QJsonObject> withIdToken(QString method, QJsonObject body);

    const Session& requireSession() const;
    void startSession(const Tokens& tokens, QStringList providers);
    // The session of new tokens, started and kept: the user of a sign-in or a sign-up.
    QCoro::Task<CloudUser> beginSession(Tokens tokens);
    void takeTokens(const Tokens& tokens);
    void endSession();
    // Keeps or forgets the session in the keyring; failures are logged, never thrown.
    QCoro::Task<> keepSession();
    QCoro::Task<> forgetSession();
    // Says once what a keyring failure means for the session (its message holds no secret).
    void tellKeyringFailure(const SecureStorageError& e);

    FirebaseEndpoints m_endpoints;
    std::shared_ptr<SecureStorage> m_secrets;
    std::function<QDateTime()> m_now;
    std::optional<Session> m_session;
    quint64 m_serial = 0;
    bool m_toldNoKeyring = false;
    bool m_toldKeyringFailure = false;
};
