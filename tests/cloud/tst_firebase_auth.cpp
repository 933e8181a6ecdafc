// Accounts of the Firebase backend against the loopback fake, or against the Authentication
// emulator when the environment names one (FIREBASE_AUTH_EMULATOR_HOST): every call, the
// refusals, token renewal, the sign-in kept in the keyring, and no secret in any log line.
// What only the fake can show (each request's form, scripted refusals, its clock) is checked
// on the fake alone.
#include "AuthEmulator.h"
#include "AuthErrorCases.h"
#include "AwaitTask.h"
#include "cloud/firebase/FirebaseAuth.h"
#include "cloud/firebase/FirebaseRest.h"
#include "CloudErrorCode.h"
#include "core/AppException.h"
#include "FakeSecureStorage.h"
#include "FirebaseFake.h"
#include "LogCapture.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QSet>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

using Request = HttpFixtureServer::Request;

// A body that is not a JSON object gives an empty object, so a malformed request shows up as a
// failed comparison.
QJsonObject bodyOf(const Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// The requests to one path.
QList<Request> to(const FirebaseFake& fake, const QString& path)
{
    QList<Request> out;
    for (const Request& r : fake.requests())
        if (r.path == path)
            out.append(r);
    return out;
}

} // namespace

// Each test builds its own World, a service with one client and one keyring, and drives the client
// through awaitTask(). Checks that hold for both services go through World's helpers; those that
// read the request log, the clock or the issued tokens go to the fake, behind FAKE_ONLY or a test
// of the emulator member. The QtTest macros return from the test on failure, so clean-up has to
// come before them or sit in a destructor.
class FirebaseAuthTest : public QObject {
    Q_OBJECT

    struct World {
        // Present even when the emulator runs, because endpoints() starts from the fake's
        // addresses. Members are destroyed in reverse order, so the client goes before the keyring
        // and the service it talks to.
        FirebaseFake fake;
        std::optional<AuthEmulator> emulator = AuthEmulator::fromEnvironment();
        // Shared with the clients that restart() makes; this is how a sign-in passes from one run
        // to the next.
        std::shared_ptr<FakeSecureStorage> secrets = std::make_shared<FakeSecureStorage>();
        std::unique_ptr<FirebaseAuth> auth;
        explicit World(bool enumerationProtection = false)
        {
            // The fake is new with each World, but the emulator lives outside it and has to be
            // reset, or accounts of an earlier test would make the sign-ups here fail. It happens
            // before the client is made.
            if (emulator)
                emulator->reset(enumerationProtection);
            fake.enumerationProtection = enumerationProtection;
            auth = std::make_unique<FirebaseAuth>(endpoints(), secrets);
        }
        // The emulator gets the fake's endpoints and returns the set to use, so both kinds of run
        // are built by the same code.
        FirebaseEndpoints endpoints() const { return emulator ? emulator->endpoints(fake.endpoints()) : fake.endpoints(); }
        // A second run of the program on the same keyring.
        std::unique_ptr<FirebaseAuth> restart()
        {
            // A new client knows nothing but the keyring's content. The restore is awaited here,
            // so callers can look at currentUser() straight away. The first client goes on living
            // beside it.
            auto next = std::make_unique<FirebaseAuth>(endpoints(), secrets);
            awaitTask(next->restoreSession());
            return next;
        }
        // The service's accounts, on whichever service runs.
        QString addAccount(const QString& email, const QString& password, bool admin = false)
        {
            return emulator ? emulator->addAccount(email, password, admin) : fake.addAccount(email, password, admin);
        }
        std::optional<QString> uidOf(const QString& email) { return emulator ? emulator->uidOf(email) : fake.uidOf(email); }
        bool hasAccount(const QString& uid) { return emulator ? emulator->hasAccount(uid) : fake.hasAccount(uid); }
        void setDisabled(const QString& uid) { emulator ? emulator->setDisabled(uid, true) : fake.setDisabled(uid, true); }
        void removeAccount(const QString& uid) { emulator ? emulator->removeAccount(uid) : fake.removeAccount(uid); }
        void revokeRefreshTokens(const QString& uid)
        {
            emulator ? emulator->revokeRefreshTokens(uid) : fake.revokeRefreshTokens(uid);
        }
        QStringList resetEmails() { return emulator ? emulator->resetEmails() : fake.resetEmails(); }
        // Signs in with these and says whether the service took them.
        bool takes(const QString& email, const QString& password)
        {
            // A client with a keyring of its own, so the trial neither replaces the sign-in kept
            // in the World nor changes the World's current user. authRefusal() reports "ok" when
            // the action throws nothing.
            FirebaseAuth other(endpoints(), std::make_shared<FakeSecureStorage>());
            return authRefusal([&] { awaitTask(other.signIn(email, password)); }).code() == u"ok"_s;
        }
    };

// A macro and not a function, because QSKIP returns from the function it stands in; from a helper
// it would leave the helper and the test would go on. It needs a World, so it comes right after
// one is built.
#define FAKE_ONLY(w)                                                                                \
    if ((w).emulator)                                                                               \
        QSKIP("the fake's scripted answers, clock or request log")

private slots:
    // The names in the first column lack the SKYVANE_ prefix, which the test adds. An empty error
    // means that the settings are accepted.
    void endpointsFromSettings_data()
    {
        QTest::addColumn<QString>("unset");   // a setting left out
        QTest::addColumn<QString>("address"); // the value of firebase_auth_base
        QTest::addColumn<QString>("error");
        QTest::newRow("all set") << "" << "" << "";
        QTest::newRow("no API key") << "FIREBASE_API_KEY" << "" << "The Firebase cloud needs the setting firebase_api_key.";
        QTest::newRow("no project") << "FIREBASE_PROJECT_ID" << "" << "The Firebase cloud needs the setting firebase_project_id.";
        QTest::newRow("no bucket") << "FIREBASE_STORAGE_BUCKET" << "" << "The Firebase cloud needs the setting firebase_storage_bucket.";
        const QString notHttps = u"The setting firebase_auth_base must be an https address (http only for this machine), without query."_s;
        QTest::newRow("plain http elsewhere") << "" << "http://identitytoolkit.example.com" << notHttps;
        QTest::newRow("not an address") << "" << "identitytoolkit" << notHttps;
        QTest::newRow("loopback http") << "" << "http://127.0.0.1:9099" << "";
    }
    void endpointsFromSettings()
    {
        QFETCH(QString, unset);
        QFETCH(QString, address);
        QFETCH(QString, error);
        const QByteArrayList names{"FIREBASE_API_KEY", "FIREBASE_PROJECT_ID", "FIREBASE_STORAGE_BUCKET"};
        // Gives each setting a value that tells where it came from: FIREBASE_API_KEY becomes
        // SKYVANE_FIREBASE_API_KEY with "value-of-firebase_api_key". The one named by the row is
        // emptied here and removed just below.
        for (const QByteArray& name : names)
            qputenv("SKYVANE_" + name, name == unset.toLatin1() ? QByteArray() : "value-of-" + name.toLower());
        if (!unset.isEmpty())
            qunsetenv("SKYVANE_" + unset.toLatin1());
        if (!address.isEmpty())
            qputenv("SKYVANE_FIREBASE_AUTH_BASE", address.toUtf8());
        // Stays empty when nothing is thrown, which is what the accepted rows expect.
        QString got;
        FirebaseEndpoints e;
        try {
            e = FirebaseEndpoints::fromSettings();
        } catch (const AppException& x) {
            got = x.message();
        }
        // The variables go before the first comparison: a failing QCOMPARE returns at once and
        // would leave them set for the tests that follow.
        for (const QByteArray& name : names)
            qunsetenv("SKYVANE_" + name);
        qunsetenv("SKYVANE_FIREBASE_AUTH_BASE");
        QCOMPARE(got, error);
        // Without an address of its own, a setup that has the three required settings falls back
        // to Google's public addresses. The loopback row checks just that no error comes, as its
        // authBase differs.
        if (error.isEmpty() && address.isEmpty()) {
            QCOMPARE(e.apiKey, u"value-of-firebase_api_key"_s);
            QCOMPARE(e.authBase, QUrl(u"https://identitytoolkit.googleapis.com"_s));
            QCOMPARE(e.tokenBase, QUrl(u"https://securetoken.googleapis.com"_s));
            QCOMPARE(e.firestoreBase, QUrl(u"https://firestore.googleapis.com"_s));
            QCOMPARE(e.storageBase, QUrl(u"https://firebasestorage.googleapis.com"_s));
        }
    }

    void signUpSignInSignOut()
    {
        World w;
        const QString key = w.fake.options().apiKey;
        int stateChanges = 0;
        int tokenChanges = 0;
        // Connected before the first call, so the counts below cover the whole life of the
        // session.
        connect(w.auth.get(), &CloudAuth::authStateChanged, this, [&] { ++stateChanges; });
        connect(w.auth.get(), &CloudAuth::idTokenChanged, this, [&] { ++tokenChanges; });

        const CloudUser created = awaitTask(w.auth->createUser(u"alice@example.com"_s, u"secret1"_s));
        QCOMPARE(created.uid, w.uidOf(u"alice@example.com"_s).value());
        QCOMPARE(created.email, u"alice@example.com"_s);
        QCOMPARE(created.providers, QStringList{u"password"_s});
        QCOMPARE(w.auth->currentUser()->uid, created.uid);
        // Signing up takes two requests, the sign-up and a lookup of the account, yet listeners
        // hear of one change and not of a half-filled user in between.
        QCOMPARE(stateChanges, 1);
        QCOMPARE(tokenChanges, 1);

        if (!w.emulator) {
        const QList<Request> signUps = to(w.fake, u"/v1/accounts:signUp"_s);
        QCOMPARE(signUps.size(), 1);
        QCOMPARE(signUps[0].method, QByteArray("POST"));
        QCOMPARE(signUps[0].query.queryItemValue(u"key"_s), key);
        QCOMPARE(signUps[0].header("Content-Type"), QByteArray("application/json"));
        // Compares the whole body, so a field too many fails as well as one missing.
        QCOMPARE(bodyOf(signUps[0]), (QJsonObject{{u"email"_s, u"alice@example.com"_s},
                                                  {u"password"_s, u"secret1"_s},
                                                  {u"returnSecureToken"_s, true}}));
        const QList<Request> lookups = to(w.fake, u"/v1/accounts:lookup"_s);
        QCOMPARE(lookups.size(), 1);
        // The lookup is made with the token that the sign-up has just given.
        QCOMPARE(bodyOf(lookups[0]), (QJsonObject{{u"idToken"_s, w.fake.issuedIdTokens().last()}}));
        }

        awaitTask(w.auth->signOut());
        QVERIFY(!w.auth->currentUser());
        QCOMPARE(stateChanges, 2);
        // Signing out takes the kept sign-in away too, otherwise the next run would bring the user
        // back.
        QVERIFY(w.secrets->secrets.isEmpty());
        awaitTask(w.auth->signOut());  // nobody: no change
        QCOMPARE(stateChanges, 2);

        const CloudUser signedIn = awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        QCOMPARE(signedIn.uid, created.uid);
        // Counts go 1 for the sign-up, 2 for the sign-out, still 2 for the sign-out of nobody, and
        // 3 now.
        QCOMPARE(stateChanges, 3);
        // Reads the uid out of the token itself, which works on both services, whereas the exact
        // token can be compared on the fake alone.
        QCOMPARE(FirebaseRest::jwtPayload(awaitTask(w.auth->idToken(false)))->value(u"user_id"_s).toString(), created.uid);
        if (w.emulator)
            return;
        const QList<Request> signIns = to(w.fake, u"/v1/accounts:signInWithPassword"_s);
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(signIns[0].query.queryItemValue(u"key"_s), key);
        QCOMPARE(bodyOf(signIns[0]), (QJsonObject{{u"email"_s, u"alice@example.com"_s},
                                                  {u"password"_s, u"secret1"_s},
                                                  {u"returnSecureToken"_s, true}}));
        // The token of the sign-in is handed out again; a renewal would have issued a later one.
        QCOMPARE(awaitTask(w.auth->idToken(false)), w.fake.issuedIdTokens().last());
        QVERIFY(w.fake.violations().isEmpty());
    }

    // The rows come from the shared table of cases, so that the same calls and codes can be put to
    // another backend.
    void errorCodes_data()
    {
        addAuthErrorCases();
    }
    void errorCodes()
    {
        QFETCH(QString, signedInAs);
        QFETCH(QString, action);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        World w;
        // The emulator checks the form of an e-mail address less than the service does.
        static const QSet<QString> formsTheEmulatorTakes{u"sign-up, no dot after the at sign"_s,
                                                         u"sign-up, space inside"_s, u"reset, bad e-mail"_s};
        // Rows are recognised by their tag. If one is renamed in the shared table, the name here
        // has to follow, or the row runs on the emulator and fails.
        if (w.emulator && formsTheEmulatorTakes.contains(QString::fromUtf8(QTest::currentDataTag())))
            QSKIP("the emulator takes this e-mail form");
        // Two accounts with different passwords, so that a row can use a known address with the
        // other one's password.
        w.addAccount(u"bob@example.com"_s, u"secret2"_s);
        w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        if (!signedInAs.isEmpty())
            awaitTask(w.auth->signIn(signedInAs, u"secret1"_s));
        const std::optional<CloudUser> before = w.auth->currentUser();

        // Rows that should succeed pass through here as well: they expect the code "ok" and its
        // message.
        const AuthError got = authRefusal([&] { runAuthCase(*w.auth, action, email, password); });
        QCOMPARE(got.code(), code);
        QCOMPARE(got.message(), authCaseMessage(code));
        // A refused call must leave things as they were: nobody signed in stays nobody, a
        // signed-in user stays the same one, and no reset e-mail goes out.
        if (code != u"ok"_s) {
            QCOMPARE(w.auth->currentUser().has_value(), before.has_value());
            if (before)
                QCOMPARE(w.auth->currentUser()->uid, before->uid);
            QVERIFY(w.resetEmails().isEmpty());
        }
        QVERIFY2(w.fake.violations().isEmpty(), qPrintable(w.fake.violations().join(u'\n')));
    }

    // Every refusal of the service, with its code and the message of AuthErrors (those the
    // embedded backend gives, pinned in tst_auth_errors); other reasons are internal errors.
    void refusals_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // The expected message is looked up from the code, so these rows check the mapping from
        // reason to code and not the wording. The row is named after the reason unless another
        // name is given.
        const auto row = [](const char* reason, const char* code, const char* name = nullptr) {
            QTest::newRow(name ? name : reason) << reason << code << AuthErrors::of(QString::fromLatin1(code)).message();
        };
        row("EMAIL_EXISTS", "email-already-in-use");
        row("EMAIL_NOT_FOUND", "user-not-found");
        row("USER_NOT_FOUND", "user-not-found");
        row("INVALID_PASSWORD", "wrong-password");
        row("INVALID_LOGIN_CREDENTIALS", "invalid-credential");
        row("MISSING_PASSWORD", "invalid-credential");
        row("INVALID_EMAIL", "invalid-email");
        row("MISSING_EMAIL", "invalid-email");
        // The service may add a detail after a colon. The reason still has to be recognised by the
        // part before it, and the detail must not reach the message.
        row("WEAK_PASSWORD : Password should be at least 6 characters", "weak-password", "WEAK_PASSWORD with its detail");
        row("USER_DISABLED", "user-disabled");
        row("TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests");
        row("CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login");
        row("TOKEN_EXPIRED", "user-token-expired");
        row("INVALID_REFRESH_TOKEN", "user-token-expired");
        row("INVALID_ID_TOKEN", "invalid-user-token");
        row("OPERATION_NOT_ALLOWED", "operation-not-allowed");
        // A reason in the service's own form of capitals and underscores is quoted, which helps to
        // find the cause of an internal error.
        QTest::newRow("an unknown reason") << "QUOTA_EXCEEDED" << "internal-error" << "The authentication service refused the request (QUOTA_EXCEEDED).";
        // Free text may repeat what the user typed, here secret1, so the message falls back on the
        // status number.
        QTest::newRow("free text is not repeated") << "Something about secret1 went wrong" << "internal-error" << "The authentication service answered with status 400.";
    }
    void refusals()
    {
        QFETCH(QString, reason);
        QFETCH(QString, code);
        QFETCH(QString, message);
        World w;
        FAKE_ONLY(w);
        // The account exists and the password is right, so the refusal can come from nothing but
        // the scripted answer.
        w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        w.fake.failNext(reason);
        const AuthError e = authRefusal([&] { awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s)); });
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
        // A refused sign-in leaves no user and writes nothing to the keyring.
        QVERIFY(!w.auth->currentUser());
        QVERIFY(w.secrets->secrets.isEmpty());
    }

    void unreachableServiceIsANetworkFailure()
    {
        // Listening lets the system pick a free port; closing it again leaves an address where
        // connections are refused at once, without waiting for a timeout.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // The fake is gone at the end of this statement; just its endpoint values stay, and the
        // one this test uses is replaced on the next line.
        FirebaseEndpoints endpoints = FirebaseFake().endpoints();
        endpoints.authBase = QUrl(u"http://127.0.0.1:%1"_s.arg(port));
        FirebaseAuth auth(endpoints, std::make_shared<FakeSecureStorage>());
        const AuthError e = authRefusal([&] { awaitTask(auth.signIn(u"alice@example.com"_s, u"secret1"_s)); });
        QCOMPARE(e.code(), u"network-request-failed"_s);
        // The message is meant for the user and must not carry the address that failed.
        QVERIFY(!e.message().contains(QString::number(port)));
    }

    // Checks the renewal from both sides: a token with time left is reused without a request, one
    // that is inside the margin is replaced even when the caller does not force it.
    void tokensAreRenewedBeforeTheyExpire()
    {
        World w;
        FAKE_ONLY(w);
        w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        const QString first = awaitTask(w.auth->idToken(false));
        QCOMPARE(awaitTask(w.auth->idToken(false)), first);  // an hour to go: kept
        QVERIFY(to(w.fake, u"/v1/token"_s).isEmpty());

        // Tokens that live less than the margin are renewed at their next use.
        w.fake.setTokenLifetime(FirebaseAuth::kRefreshMarginSeconds - 10);
        // Counting starts after the sign-in, so the two changes expected below are the two
        // renewals.
        int tokenChanges = 0;
        connect(w.auth.get(), &CloudAuth::idTokenChanged, this, [&] { ++tokenChanges; });
        // The forced renewal gives the first token with the short lifetime. It has 10 seconds less
        // than the margin from the start, so the plain request after it has to renew again.
        const QString forced = awaitTask(w.auth->idToken(true));
        QVERIFY(forced != first);
        const QString renewed = awaitTask(w.auth->idToken(false));
        QVERIFY(renewed != forced);
        QCOMPARE(renewed, w.fake.issuedIdTokens().last());
        QCOMPARE(tokenChanges, 2);

        const QList<Request> refreshes = to(w.fake, u"/v1/token"_s);
        // One request for the forced renewal and one for the token inside the margin.
        QCOMPARE(refreshes.size(), 2);
        for (const Request& r : refreshes) {
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(r.query.queryItemValue(u"key"_s), w.fake.options().apiKey);
            QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            // The body is a form and not JSON, so the token is percent-encoded. Both renewals send
            // the refresh token of the sign-in, the first one issued: a renewal does not change it
            // here.
            QCOMPARE(r.body, "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(w.fake.issuedRefreshTokens().first()));
        }
        QVERIFY(w.fake.violations().isEmpty());
    }

    // Three ways for a refresh token to become useless, each with the code that the caller gets.
    // An empty emulatorCode skips the row there.
    void aRefusedRefreshTokenSignsOut_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("emulatorCode");  // the emulator's refusal of a deleted account's token
        QTest::newRow("revoked") << "revoke" << "user-token-expired" << "";
        QTest::newRow("account deleted") << "remove" << "user-not-found" << "user-token-expired";
        QTest::newRow("account disabled") << "disable" << "user-disabled" << "user-disabled";
    }
    void aRefusedRefreshTokenSignsOut()
    {
        QFETCH(QString, what);
        QFETCH(QString, code);
        QFETCH(QString, emulatorCode);
        World w;
        if (w.emulator) {
            if (emulatorCode.isEmpty())
                QSKIP("the emulator's refresh tokens outlive a revocation");
            // From here on the test is the same for both services, with the emulator's code in
            // place of the fake's.
            code = emulatorCode;
        }
        const QString uid = w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Makes sure that something is kept, so that the empty keyring at the end shows a removal.
        QCOMPARE(w.secrets->secrets.size(), 1);
        if (what == u"revoke"_s)
            w.revokeRefreshTokens(uid);
        else if (what == u"remove"_s)
            w.removeAccount(uid);
        else
            w.setDisabled(uid);
        int stateChanges = 0;
        // Connected after the sign-in, so the single change counted is the sign-out.
        connect(w.auth.get(), &CloudAuth::authStateChanged, this, [&] { ++stateChanges; });
        // The renewal is forced because the ID token from the sign-in still has time left, and
        // asking for it plainly would return it without a request. The caller gets the error and
        // the session ends as well.
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(w.auth->idToken(true)); }), code);
        QVERIFY(!w.auth->currentUser());
        QCOMPARE(stateChanges, 1);
        QVERIFY(w.secrets->secrets.isEmpty());
    }

    // The counterpart of aRefusedRefreshTokenSignsOut: a refusal that says nothing about the
    // account or its token must not end the session.
    void aPassingFailureKeepsTheUserSignedIn()
    {
        World w;
        FAKE_ONLY(w);
        w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Scripts one refusal; the last line of the test renews with the same session and
        // succeeds.
        w.fake.failNext(u"TOO_MANY_ATTEMPTS_TRY_LATER"_s);
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(w.auth->idToken(true)); }), u"too-many-requests"_s);
        QVERIFY(w.auth->currentUser());
        // The kept sign-in has to survive too, or a busy service would sign the user out at the
        // next start.
        QCOMPARE(w.secrets->secrets.size(), 1);
        QVERIFY(!awaitTask(w.auth->idToken(true)).isEmpty());
    }

    void theSignInIsKeptInTheKeyring()
    {
        World w;
        const QString uid = w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Exactly one entry, under the name that the client itself reports.
        QCOMPARE(w.secrets->secrets.keys(), QStringList{w.auth->secretName()});
        // The entry is a JSON object with at least the uid and the refresh token.
        const QJsonObject kept = QJsonDocument::fromJson(w.secrets->secrets.value(w.auth->secretName()).toUtf8()).object();
        QCOMPARE(kept.value(u"uid"_s).toString(), uid);
        QVERIFY(!kept.value(u"refreshToken"_s).toString().isEmpty());
        // Only the refresh token: an ID token dies within the hour.
        QVERIFY(!w.secrets->secrets.value(w.auth->secretName()).contains(awaitTask(w.auth->idToken(false))));
        if (!w.emulator)
            QCOMPARE(kept.value(u"refreshToken"_s).toString(), w.fake.issuedRefreshTokens().last());

        // The next run is signed in at once, with no request; its first token comes from the kept one.
        w.fake.server().clearRequests();
        // The log was emptied just before, so a request seen below would come from the restore.
        std::unique_ptr<FirebaseAuth> next = w.restart();
        QCOMPARE(next->currentUser()->uid, uid);
        // The e-mail address is known without asking the service, so it has to come from the
        // keyring entry as well.
        QCOMPARE(next->currentUser()->email, u"alice@example.com"_s);
        QVERIFY(w.fake.requests().isEmpty());
        // The restored session starts without an ID token, so even the unforced call has to renew:
        // one request to the token address, checked below on the fake.
        const QString token = awaitTask(next->idToken(false));
        QCOMPARE(FirebaseRest::jwtPayload(token)->value(u"user_id"_s).toString(), uid);
        if (!w.emulator) {
            QCOMPARE(token, w.fake.issuedIdTokens().last());
            QCOMPARE(to(w.fake, u"/v1/token"_s).size(), 1);
        }

        // Signed out: the next run starts signed out.
        awaitTask(next->signOut());
        // Starts a third client on the same keyring, which finds nothing there after the sign-out.
        QVERIFY(!w.restart()->currentUser());
    }

    void withoutAKeyringNothingIsKept()
    {
        // Made before the World, so that it also catches what the client logs while it is built.
        LogCapture log;
        World w;
        w.secrets->keyring = false;
        w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        QVERIFY(w.auth->currentUser());  // the sign-in itself works
        // The second sign-in is there for the log: it runs into the missing keyring again but must
        // not repeat the line.
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Both sign-ins tried to write, so the first failure does not stop later attempts.
        QCOMPARE(w.secrets->writes, 2);
        QVERIFY(w.secrets->secrets.isEmpty());
        QCOMPARE(log.lines().filter(u"No system keyring"_s).size(), 1);  // said once
        // The keyring works again before the restart; nobody is signed in because nothing was
        // stored, and not because the keyring could not be read.
        w.secrets->keyring = true;
        QVERIFY(!w.restart()->currentUser());
    }

    void anUnreadableKeptSignInIsForgotten()
    {
        World w;
        // Placed under the client's own secret name, where the restore looks for it. The text
        // breaks off and does not parse as JSON.
        w.secrets->secrets.insert(w.auth->secretName(), u"{not json"_s);
        QVERIFY(!w.restart()->currentUser());
        // The entry is removed and not just skipped, so the next start does not meet it again. The
        // restore itself must not throw, as restart() would pass that on.
        QVERIFY(w.secrets->secrets.isEmpty());
    }

    void reauthenticationChecksTheUser()
    {
        World w;
        const QString uid = w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        w.addAccount(u"bob@example.com"_s, u"secret2"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        const QString before = awaitTask(w.auth->idToken(false));
        // Bob's e-mail and password are right, so the service takes them; the refusal is the
        // client's own, for a user other than the one signed in.
        const AuthError mismatch = authRefusal([&] { awaitTask(w.auth->reauthenticate(u"bob@example.com"_s, u"secret2"_s)); });
        QCOMPARE(mismatch.code(), u"user-mismatch"_s);
        QCOMPARE(mismatch.message(), AuthErrors::of(u"user-mismatch").message());
        QCOMPARE(w.auth->currentUser()->uid, uid);
        // Bob's tokens must not slip into Alice's session, so her token is still the one from
        // before.
        QCOMPARE(awaitTask(w.auth->idToken(false)), before);

        awaitTask(w.auth->reauthenticate(u"alice@example.com"_s, u"secret1"_s));
        QCOMPARE(w.auth->currentUser()->uid, uid);
        if (!w.emulator) {
            // A re-authentication that succeeds replaces the token. This matters because the
            // service judges how recent the sign-in is by the token sent.
            QCOMPARE(awaitTask(w.auth->idToken(false)), w.fake.issuedIdTokens().last());
            QVERIFY(before != w.fake.issuedIdTokens().last());
        }
    }

    // Follows one password change through the refusal, the re-authentication and the second
    // attempt.
    void passwordChangeNeedsARecentSignIn()
    {
        World w;
        FAKE_ONLY(w);
        const QString uid = w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Six minutes, 360 seconds, is too long ago for a password change but well within the hour
        // that a token lives, so the refusal is about the age of the sign-in and not about an
        // expired token.
        w.fake.advance(6 * 60);
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(w.auth->updatePassword(u"newsecret"_s)); }), u"requires-recent-login"_s);
        QCOMPARE(w.fake.passwordOf(uid), u"secret1"_s);

        // Gives a token with a fresh sign-in time. Renewing with the refresh token would not do,
        // since that keeps the time of the old sign-in.
        awaitTask(w.auth->reauthenticate(u"alice@example.com"_s, u"secret1"_s));
        awaitTask(w.auth->updatePassword(u"newsecret"_s));
        QCOMPARE(w.fake.passwordOf(uid), u"newsecret"_s);
        const Request update = to(w.fake, u"/v1/accounts:update"_s).last();
        QCOMPARE(bodyOf(update).value(u"password"_s).toString(), u"newsecret"_s);
        // The change itself issued the last token in the list, so the token it was sent with, from
        // the re-authentication, is the one before: with three tokens issued, index 1.
        QCOMPARE(bodyOf(update).value(u"idToken"_s).toString(), w.fake.issuedIdTokens().at(w.fake.issuedIdTokens().size() - 2));
        // The change gave new tokens; they are used and kept.
        QCOMPARE(awaitTask(w.auth->idToken(false)), w.fake.issuedIdTokens().last());
        // The keyring has to follow the change, so that the next run starts with the newest
        // refresh token.
        QVERIFY(w.secrets->secrets.value(w.auth->secretName()).contains(w.fake.issuedRefreshTokens().last()));
        QCOMPARE(w.restart()->currentUser()->uid, uid);
        QVERIFY(w.fake.violations().isEmpty());
    }

    // With e-mail enumeration protection (the default of new projects) a wrong password and an
    // unknown e-mail give one refusal, whose sentence names neither.
    void enumerationProtectionHidesWhatWasWrong()
    {
        // The argument switches the protection on in whichever service runs.
        World w(true);
        w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        // A known address with a wrong password, then an unknown address: the two cases that the
        // answers must not tell apart, neither by code nor by message.
        const AuthError wrongPassword = authRefusal([&] { awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret2"_s)); });
        const AuthError unknownEmail = authRefusal([&] { awaitTask(w.auth->signIn(u"nobody@example.com"_s, u"secret1"_s)); });
        QCOMPARE(wrongPassword.code(), u"invalid-credential"_s);
        QCOMPARE(unknownEmail.code(), wrongPassword.code());
        QCOMPARE(unknownEmail.message(), wrongPassword.message());
        // Compared without regard to case, so a word at the start of the sentence is found too.
        // Any of these would hint at which half was wrong.
        for (const char* word : {"password", "e-mail", "email", "user"})
            QVERIFY2(!wrongPassword.message().contains(QLatin1StringView(word), Qt::CaseInsensitive), word);
        QVERIFY(!w.auth->currentUser());
        // A reset for an unknown address is taken as for a known one.
        QCOMPARE(authRefusal([&] { awaitTask(w.auth->sendPasswordResetEmail(u"nobody@example.com"_s)); }).code(), u"ok"_s);

        // Signed in, a wrong password at re-authentication is refused the same way.
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // The address is the user's own, so this is the service's refusal and not the client's
        // user-mismatch. The session stays.
        QCOMPARE(authRefusal([&] { awaitTask(w.auth->reauthenticate(u"alice@example.com"_s, u"secret2"_s)); }).code(),
                 u"invalid-credential"_s);
        QVERIFY(w.auth->currentUser());
    }

    // A new password: the session goes on with the tokens the change gave, the next run too,
    // and only the new password signs in.
    void aPasswordChangeKeepsTheSession()
    {
        World w;
        const QString uid = w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Saved as it stands in the keyring, to be put back at the end as if an older run had left
        // it.
        const QString keptBefore = w.secrets->secrets.value(w.auth->secretName());
        if (!w.emulator)
            w.fake.advance(2);  // the change comes seconds after the sign-in
        awaitTask(w.auth->updatePassword(u"newsecret"_s));
        // Forced, so that the refresh token in use after the change is really sent to the service
        // and not just the ID token handed out.
        QCOMPARE(FirebaseRest::jwtPayload(awaitTask(w.auth->idToken(true)))->value(u"user_id"_s).toString(), uid);
        QCOMPARE(w.restart()->currentUser()->uid, uid);
        // The same for a new run, which can rely on nothing but the keyring entry.
        QVERIFY(!awaitTask(w.restart()->idToken(true)).isEmpty());
        // Tried with separate clients, so the session under test is not touched by a sign-in with
        // either password.
        QVERIFY(w.takes(u"alice@example.com"_s, u"newsecret"_s));
        QVERIFY(!w.takes(u"alice@example.com"_s, u"secret1"_s));

        // The refresh token from before the change still renews.
        w.secrets->secrets.insert(w.auth->secretName(), keptBefore);
        // Starts from the entry that the line above put back, so its refresh token is the one from
        // the first sign-in.
        std::unique_ptr<FirebaseAuth> older = w.restart();
        QCOMPARE(older->currentUser()->uid, uid);
        QCOMPARE(FirebaseRest::jwtPayload(awaitTask(older->idToken(true)))->value(u"user_id"_s).toString(), uid);
    }

    // Covers a token that the client still believes in but the service refuses. The client renews
    // it and repeats the call by itself, and the caller sees no error.
    void aRevokedIdTokenIsRenewedOnce()
    {
        World w;
        FAKE_ONLY(w);
        const QString uid = w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        w.fake.expireIdTokens();  // refused before the client thinks they end
        awaitTask(w.auth->updatePassword(u"newsecret"_s));
        QCOMPARE(w.fake.passwordOf(uid), u"newsecret"_s);
        // Two updates, the refused one and the repeated one, with a single renewal between them.
        // Higher numbers would mean that the client goes on retrying.
        QCOMPARE(to(w.fake, u"/v1/accounts:update"_s).size(), 2);
        QCOMPARE(to(w.fake, u"/v1/token"_s).size(), 1);
    }

    void deletion()
    {
        World w;
        FAKE_ONLY(w);
        const QString uid = w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        // Remembered to show at the end that the deletion was not sent with this one.
        const QString token = awaitTask(w.auth->idToken(false));
        w.fake.advance(6 * 60);
        // A deletion that is refused must leave both the account and the session in place. The
        // clock has moved 360 seconds, as in the password test.
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(w.auth->deleteUser()); }), u"requires-recent-login"_s);
        QVERIFY(w.fake.hasAccount(uid));
        QVERIFY(w.auth->currentUser());

        awaitTask(w.auth->reauthenticate(u"alice@example.com"_s, u"secret1"_s));
        int stateChanges = 0;
        // Connected after the re-authentication, so the one change counted belongs to the
        // deletion.
        connect(w.auth.get(), &CloudAuth::authStateChanged, this, [&] { ++stateChanges; });
        awaitTask(w.auth->deleteUser());
        QVERIFY(!w.fake.hasAccount(uid));
        QVERIFY(!w.auth->currentUser());
        QCOMPARE(stateChanges, 1);
        // With the account gone the kept refresh token is useless, so it has to leave the keyring
        // in the same step.
        QVERIFY(w.secrets->secrets.isEmpty());
        QCOMPARE(bodyOf(to(w.fake, u"/v1/accounts:delete"_s).last()).keys(), QStringList{u"idToken"_s});
        // The last deletion request carried a newer token than that of the first sign-in, which
        // the service had refused as too old.
        QVERIFY(bodyOf(to(w.fake, u"/v1/accounts:delete"_s).last()).value(u"idToken"_s).toString() != token);
    }

    void passwordReset()
    {
        World w;
        w.addAccount(u"alice@example.com"_s, u"secret1"_s);
        // Called with nobody signed in: a reset needs the address alone and must not sign anyone
        // in.
        awaitTask(w.auth->sendPasswordResetEmail(u"alice@example.com"_s));
        QCOMPARE(w.resetEmails(), QStringList{u"alice@example.com"_s});
        QVERIFY(!w.auth->currentUser());
        if (w.emulator)
            return;
        const Request r = to(w.fake, u"/v1/accounts:sendOobCode"_s).last();
        // The whole body is compared: the kind of message and the address, with no token.
        QCOMPARE(bodyOf(r), (QJsonObject{{u"requestType"_s, u"PASSWORD_RESET"_s}, {u"email"_s, u"alice@example.com"_s}}));
        QVERIFY(!w.auth->currentUser());
    }

    void claimsComeFromTheToken()
    {
        World w;
        // The last argument makes this account an admin, which shows up in its token as
        // roles.admin.
        const QString uid = w.addAccount(u"chief@example.com"_s, u"secret1"_s, true);
        w.addAccount(u"pilot@example.com"_s, u"secret2"_s);
        awaitTask(w.auth->signIn(u"chief@example.com"_s, u"secret1"_s));
        const QJsonObject claims = awaitTask(w.auth->idTokenClaims());
        QCOMPARE(claims.value(u"user_id"_s).toString(), uid);
        QCOMPARE(claims.value(u"email"_s).toString(), u"chief@example.com"_s);
        QCOMPARE(claims.value(u"roles"_s).toObject().value(u"admin"_s), QJsonValue(true));
        // Signs in over the running session without a sign-out, so this also shows that nothing of
        // the first user's claims is left for the second.
        awaitTask(w.auth->signIn(u"pilot@example.com"_s, u"secret2"_s));
        QVERIFY(!awaitTask(w.auth->idTokenClaims()).contains(u"roles"_s));
    }

    // Walks through calls that succeed and calls that fail, collects their log lines and error
    // texts, and looks for the passwords, the API key and the issued tokens in them.
    void secretsReachNoLogAndNoErrorText()
    {
        // Has to come before the World and the first call, since lines logged earlier would escape
        // the search.
        LogCapture log;
        World w;
        FAKE_ONLY(w);
        QStringList errors;
        // Notes the text of a failure and goes on, so one refused step does not end the walk.
        // Steps that succeed add nothing to the list.
        const auto attempt = [&](const std::function<void()>& action) {
            try {
                action();
            } catch (const std::exception& e) {
                errors << QString::fromUtf8(e.what());
            }
        };
        w.fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
        // The passwords differ from step to step, so a match can be traced to the call it came
        // from.
        attempt([&] { awaitTask(w.auth->signIn(u"alice@example.com"_s, u"wrongpass9"_s)); });
        attempt([&] { awaitTask(w.auth->createUser(u"carol@example.com"_s, u"carolpass7"_s)); });
        attempt([&] { awaitTask(w.auth->signIn(u"alice@example.com"_s, u"secret1"_s)); });
        attempt([&] { awaitTask(w.auth->idToken(true)); });
        // The scripted refusal puts the password change through the path of a refused ID token,
        // with the new password in the request body.
        w.fake.failNext(u"INVALID_ID_TOKEN"_s);
        attempt([&] { awaitTask(w.auth->updatePassword(u"brandnew8"_s)); });
        // Reads the current user, so the steps before must leave Alice signed in. The forced
        // renewal that follows is refused and its text collected.
        w.fake.revokeRefreshTokens(w.auth->currentUser()->uid);
        attempt([&] { awaitTask(w.auth->idToken(true)); });
        // Without a keyring a sign-in also goes through the failure to store, which writes a log
        // line of its own.
        w.secrets->keyring = false;
        attempt([&] { awaitTask(w.auth->signIn(u"alice@example.com"_s, u"brandnew8"_s)); });
        FirebaseEndpoints dead = w.fake.endpoints();
        dead.authBase = QUrl(u"http://127.0.0.1:1"_s);
        // A second client whose sign-in address leads nowhere, for the error text of a failed
        // connection. A request address holds the API key in its query, so such a text could carry
        // it.
        FirebaseAuth offline(dead, w.secrets);
        attempt([&] { awaitTask(offline.signIn(u"alice@example.com"_s, u"secret1"_s)); });
        // Guards against a search through nothing: the wrong password, the revoked refresh token
        // and the dead address give three failures at least.
        QVERIFY(errors.size() >= 3);

        QStringList secrets{w.fake.options().apiKey, u"wrongpass9"_s, u"carolpass7"_s, u"secret1"_s, u"brandnew8"_s};
        // Taken after the last step, so that the tokens of the whole walk are in the list.
        secrets << w.fake.issuedIdTokens() << w.fake.issuedRefreshTokens();
        // Both kinds of text go through the same search. If one matches, the report shows just the
        // part before its first colon, so that the failure message does not print the secret in
        // turn.
        const QStringList texts = log.lines() + errors;
        for (const QString& text : texts)
            for (const QString& secret : std::as_const(secrets))
                QVERIFY2(!text.contains(secret), qPrintable(u"a secret in a line of "_s + text.section(u':', 0, 0)));
    }
};

SKYVANE_TEST_MAIN(FirebaseAuthTest)
#include "tst_firebase_auth.moc"
