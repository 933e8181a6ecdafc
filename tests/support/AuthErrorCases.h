#pragma once
// The refusals of the cloud's authentication, one table for every backend: who is signed in
// ("" = nobody; the accounts alice@example.com / secret1 and bob@example.com / secret2 exist),
// the action, its e-mail and password, and the code it must give ("ok" for none), with the
// message of authCaseMessage.
#include "cloud/AuthErrors.h"
#include "cloud/CloudAuth.h"
#include "AwaitTask.h"

#include <QtTest>
#include <functional>

// The refusal `action` gives, or the code "ok" and no message.
inline AuthError authRefusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AuthError& e) {
        return e;
    }
    return AuthError(QStringLiteral("ok"), QString());
}

// The message a case must give with its code: the one wording of AuthErrors, whose texts
// tst_auth_errors pins; none for "ok".
inline QString authCaseMessage(const QString& code)
{
    return code == QStringLiteral("ok") ? QString() : AuthErrors::of(code).message();
}

// `resetHidesUnknownAddresses`: the service answers a reset for an unknown address as for a
// known one (the embedded cloud always, the real one under e-mail enumeration protection).
inline void addAuthErrorCases(bool resetHidesUnknownAddresses = false)
{
    using namespace Qt::StringLiterals;
    QTest::addColumn<QString>("signedInAs");  // "" = nobody
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("code");
    const QString alice = u"alice@example.com"_s;
    const QString bob = u"bob@example.com"_s;
    QTest::newRow("sign-up, e-mail taken in another case") << "" << "signUp" << "ALICE@example.COM" << "another1" << "email-already-in-use";
    QTest::newRow("sign-up, no at sign") << "" << "signUp" << "alice.example.com" << "secret1" << "invalid-email";
    QTest::newRow("sign-up, no dot after the at sign") << "" << "signUp" << "carol@example" << "secret1" << "invalid-email";
    QTest::newRow("sign-up, space inside") << "" << "signUp" << "carol @example.com" << "secret1" << "invalid-email";
    QTest::newRow("sign-up, 5 characters") << "" << "signUp" << "carol@example.com" << "12345" << "weak-password";
    QTest::newRow("sign-up, 5 code units with an emoji") << "" << "signUp" << "carol@example.com" << u"ab\U0001F600c"_s << "weak-password";
    QTest::newRow("sign-up, 6 code units with an emoji") << "" << "signUp" << "dave@example.com" << u"ab\U0001F600cd"_s << "ok";
    QTest::newRow("sign-in, wrong password") << "" << "signIn" << alice << "secret2" << "wrong-password";
    QTest::newRow("sign-in, password in another case") << "" << "signIn" << alice << "SECRET1" << "wrong-password";
    QTest::newRow("sign-in, unknown e-mail") << "" << "signIn" << "nobody@example.com" << "secret1" << "user-not-found";
    QTest::newRow("sign-in, empty password") << "" << "signIn" << alice << "" << "invalid-credential";
    QTest::newRow("sign-in, bad e-mail") << "" << "signIn" << "alice" << "secret1" << "invalid-email";
    QTest::newRow("sign-in, right") << "" << "signIn" << alice << "secret1" << "ok";
    QTest::newRow("reauth, another account") << alice << "reauth" << bob << "secret2" << "user-mismatch";
    QTest::newRow("reauth, wrong password") << alice << "reauth" << alice << "nope123" << "wrong-password";
    QTest::newRow("reauth, unknown e-mail") << alice << "reauth" << "nobody@example.com" << "secret1" << "user-not-found";
    QTest::newRow("reauth, empty password") << alice << "reauth" << alice << "" << "invalid-credential";
    QTest::newRow("reauth, nobody signed in") << "" << "reauth" << alice << "secret1" << "no-current-user";
    QTest::newRow("reauth, right") << alice << "reauth" << alice.toUpper() << "secret1" << "ok";
    QTest::newRow("new password too short") << alice << "updatePassword" << "" << "abcde" << "weak-password";
    QTest::newRow("new password, nobody signed in") << "" << "updatePassword" << "" << "abcdef" << "no-current-user";
    QTest::newRow("reset, unknown e-mail") << "" << "reset" << "nobody@example.com" << ""
                                           << (resetHidesUnknownAddresses ? "ok" : "user-not-found");
    QTest::newRow("reset, bad e-mail") << "" << "reset" << "nobody@" << "" << "invalid-email";
    QTest::newRow("delete, nobody signed in") << "" << "deleteUser" << "" << "" << "no-current-user";
    QTest::newRow("token, nobody signed in") << "" << "idToken" << "" << "" << "no-current-user";
}

inline void runAuthCase(CloudAuth& auth, const QString& action, const QString& email, const QString& password)
{
    using namespace Qt::StringLiterals;
    if (action == u"signUp"_s)
        awaitTask(auth.createUser(email, password));
    else if (action == u"signIn"_s)
        awaitTask(auth.signIn(email, password));
    else if (action == u"reauth"_s)
        awaitTask(auth.reauthenticate(email, password));
    else if (action == u"updatePassword"_s)
        awaitTask(auth.updatePassword(password));
    else if (action == u"reset"_s)
        awaitTask(auth.sendPasswordResetEmail(email));
    else if (action == u"deleteUser"_s)
        awaitTask(auth.deleteUser());
    else if (action == u"idToken"_s)
        awaitTask(auth.idToken(false));
    else
        QFAIL("unknown action");
}
