// The one wording of the authentication's refusals, which both backends give: every code and
// its message, written out here so that a changed text fails (screens and tests rely on them).
#include "cloud/AuthErrors.h"
#include "TestMain.h"

namespace {

// Both fields point at string literals, so the table needs no construction at run time. The tests
// turn them into QString with fromLatin1, which holds as long as the texts stay within Latin-1.
struct Wording {
    const char* code;
    const char* message;
};

// The order of the rows counts as well as their texts: everyCodeIsPinned compares this column of
// codes position by position with AuthErrors::codes(). A code added to or moved in that list needs
// the same change here.
const Wording kExpected[] = {
    {"email-already-in-use", "The email address is already in use by another account."},
    {"user-not-found", "There is no user record corresponding to this identifier. The user may have been deleted."},
    {"wrong-password", "The password is invalid or the user does not have a password."},
    {"invalid-credential", "The supplied auth credential is incorrect, malformed or has expired."},
    {"invalid-email", "The email address is badly formatted."},
    {"weak-password", "Password should be at least 6 characters"},
    {"user-disabled", "The user account has been disabled by an administrator."},
    {"too-many-requests", "We have blocked all requests from this device due to unusual activity. Try again later."},
    {"requires-recent-login",
     "This operation is sensitive and requires recent authentication. Log in again before retrying this request."},
    {"user-token-expired", "The user's credential is no longer valid. The user must sign in again."},
    {"invalid-user-token",
     "This user's credential isn't valid for this project. This can happen if the user's token has been tampered with, "
     "or if the user isn't for the project associated with this API key."},
    {"operation-not-allowed",
     "The given sign-in provider is disabled for this Firebase project. Enable it in the Firebase console, under the "
     "sign-in method tab of the Auth section."},
    {"no-current-user", "No user is currently signed in."},
    {"user-mismatch", "The supplied credentials do not correspond to the previously signed in user."},
};

} // namespace

class AuthErrorsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is named after its code, so a failure report says which refusal changed.
    void messages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        for (const Wording& w : kExpected)
            QTest::newRow(w.code) << QString::fromLatin1(w.code) << QString::fromLatin1(w.message);
    }
    // The code is compared too, not only the message, so a lookup that fell back to some other
    // error would fail here.
    void messages()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        const AuthError e = AuthErrors::of(code);
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }

    // Every code worded is pinned above, once.
    void everyCodeIsPinned()
    {
        QStringList expected;
        for (const Wording& w : kExpected)
            expected.append(QString::fromLatin1(w.code));
        // List equality covers length, order and repeats. A code that exists in AuthErrors but has
        // no row above fails here, while messages() would never ask for it.
        QCOMPARE(AuthErrors::codes(), expected);
    }
};

SKYVANE_TEST_MAIN(AuthErrorsTest)
#include "tst_auth_errors.moc"
