#pragma once
// A loopback stand-in for a Firebase project's REST services, written from their public
// documentation: the Identity Toolkit (/v1/accounts:*), the Secure Token API (/v1/token), the
// Storage API (/v0/b/<bucket>/o) and the HTTPS functions (at the emulator form
// /<project>/<region>/<endpoint>). Accounts and files live in memory; ID tokens are JWTs whose
// payload carries user_id, sub, email, auth_time, exp and, for administrators, the claim
// roles.admin. Files follow the access rules of the embedded backend. Every request is checked
// (method, path, query with the API key, headers, body); a request that breaks the documented
// form is answered 400 and listed in violations(). Besides the administrator functions, the
// callable "echo" answers {"uid": <caller>, "arguments": <data>}. The Firestore fake attaches under
// /v1/projects/ with attachFirestore() and checks callers with verifier().
#include "cloud/firebase/FirebaseCloud.h"
#include "FirebaseFakeCaller.h"
#include "HttpFixtureServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QStringList>

class FirebaseFake : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString apiKey = QStringLiteral("fake-api-key-0123456789");
        QString projectId = QStringLiteral("skyvane-fake");
        QString bucket = QStringLiteral("skyvane-fake.appspot.com");
        QString region = QStringLiteral("europe-west1");
    };

    explicit FirebaseFake(QObject* parent = nullptr);
    FirebaseFake(Options options, QObject* parent = nullptr);

    HttpFixtureServer& server() { return m_server; }
    const Options& options() const { return m_options; }
    // Every base address pointing at this server.
    FirebaseEndpoints endpoints() const;
    // For the setting functions_emulator_host: "127.0.0.1:<port>".
    QString functionsHost() const;
    // Sets the environment so that HttpsFunctions reaches the functions here.
    void useForFunctions() const;

    FakeTokenVerifier verifier() const;
    // Documents for a cloud whose tests use none: every call fails "unavailable".
    static FirebaseDocumentsFactory withoutDocuments();
    void attachFirestore(HttpFixtureServer::Handler handler);

    // Accounts.
    QString addAccount(const QString& email, const QString& password, bool admin = false);
    std::optional<QString> uidOf(const QString& email) const;
    bool hasAccount(const QString& uid) const { return m_accounts.contains(uid); }
    QString passwordOf(const QString& uid) const { return m_accounts.value(uid).password; }
    void setAdmin(const QString& uid, bool admin);
    void setDisabled(const QString& uid, bool disabled);
    void setEmailVerified(const QString& uid, bool verified);
    void removeAccount(const QString& uid);

    // Time and tokens. New ID tokens live `seconds` (3600 by default).
    void setTokenLifetime(qint64 seconds) { m_tokenLifetime = seconds; }
    // Moves the service's clock on: tokens expire, sign-ins grow old.
    void advance(qint64 seconds) { m_offset += seconds; }
    QDateTime now() const { return QDateTime::currentDateTimeUtc().addSecs(m_offset); }
    // Every ID token issued so far is refused from now on (as after its hour).
    void expireIdTokens();
    // The user's refresh tokens are refused (TOKEN_EXPIRED), as after a revocation.
    void revokeRefreshTokens(const QString& uid);
    // Answers the next Identity Toolkit or Secure Token request with this error reason.
    void failNext(const QString& reason) { m_failNext = reason; }
    // Sign-in failures say INVALID_LOGIN_CREDENTIALS, as with e-mail enumeration protection.
    bool enumerationProtection = false;
    // The ID tokens and refresh tokens given out, in order.
    QStringList issuedIdTokens() const { return m_issuedIdTokens; }
    QStringList issuedRefreshTokens() const { return m_issuedRefreshTokens; }

    // Files.
    std::optional<QByteArray> file(const QString& path) const;
    QString contentTypeOf(const QString& path) const { return m_files.value(path).contentType; }
    QStringList filePaths() const
    {
        QStringList paths = m_files.keys();
        paths.sort();
        return paths;
    }
    void putFile(const QString& path, const QByteArray& data);

    // Password-reset messages "sent", one e-mail address each.
    QStringList resetEmails() const { return m_resetEmails; }

    QList<HttpFixtureServer::Request> requests() const { return m_server.requests(); }
    QStringList violations() const { return m_violations; }

private:
    struct Account {
        QString uid;
        QString email;
        QString password;
        bool admin = false;
        bool disabled = false;
        bool emailVerified = false;
        qint64 validSince = 0;  // tokens issued before (epoch seconds) are refused
    };
    struct IdToken {
        QString uid;
        qint64 authTime = 0;
        qint64 issuedAt = 0;
        qint64 expiresAt = 0;
        bool admin = false;
        bool expired = false;
    };
    struct RefreshToken {
        QString uid;
        qint64 authTime = 0;
        qint64 issuedAt = 0;
    };
    struct StoredFile {
        QByteArray data;
        QString contentType;
        QString token;
        qint64 generation = 0;
    };

    using Request = HttpFixtureServer::Request;
    using Response = HttpFixtureServer::Response;

    void route();
    Response accounts(const QString& method, const Request& request);
    Response token(const Request& request);
    Response storage(const Request& request);
    Response functions(const Request& request);

    // The ID token's session when it is known, unexpired and its account is live.
    std::optional<IdToken> session(const QString& idToken, QString* reason) const;
    QJsonObject issue(const QString& uid, qint64 authTime);
    Response violation(const Request& request, const QString& what);
    Response identityError(int status, const QString& reason) const;
    qint64 seconds() const { return now().toSecsSinceEpoch(); }

    Options m_options;
    HttpFixtureServer m_server;
    QHash<QString, Account> m_accounts;
    QHash<QString, IdToken> m_idTokens;
    QHash<QString, RefreshToken> m_refreshTokens;
    QHash<QString, StoredFile> m_files;
    QStringList m_issuedIdTokens;
    QStringList m_issuedRefreshTokens;
    QStringList m_resetEmails;
    QStringList m_violations;
    QString m_failNext;
    qint64 m_tokenLifetime = 3600;
    qint64 m_offset = 0;
    qint64 m_generation = 1;
};
