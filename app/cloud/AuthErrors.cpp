/*
 * Looks up the fixed message for an authentication refusal code, from one table that both
 * functions read. of() scans it from the top and builds an AuthError from the first row whose code
 * equals the one asked for, while codes() lists the code column in the same order. A code added to
 * the table therefore becomes known to both at once.
 */
#include "AuthErrors.h"

namespace {

// The views point at string literals, which live as long as the program, so the table is built at
// compile time and owns no text.
struct Wording {
    QStringView code;
    QStringView message;
};

constexpr Wording kWordings[] = {
    {u"email-already-in-use", u"The email address is already in use by another account."},
    {u"user-not-found", u"There is no user record corresponding to this identifier. The user may have been deleted."},
    {u"wrong-password", u"The password is invalid or the user does not have a password."},
    {u"invalid-credential", u"The supplied auth credential is incorrect, malformed or has expired."},
    {u"invalid-email", u"The email address is badly formatted."},
    {u"weak-password", u"Password should be at least 6 characters"},
    {u"user-disabled", u"The user account has been disabled by an administrator."},
    {u"too-many-requests", u"We have blocked all requests from this device due to unusual activity. Try again later."},
    {u"requires-recent-login",
     u"This operation is sensitive and requires recent authentication. Log in again before retrying this request."},
    {u"user-token-expired", u"The user's credential is no longer valid. The user must sign in again."},
    {u"invalid-user-token",
     u"This user's credential isn't valid for this project. This can happen if the user's token has been tampered with, "
     u"or if the user isn't for the project associated with this API key."},
    {u"operation-not-allowed",
     u"The given sign-in provider is disabled for this Firebase project. Enable it in the Firebase console, under the "
     u"sign-in method tab of the Auth section."},
    {u"no-current-user", u"No user is currently signed in."},
    {u"user-mismatch", u"The supplied credentials do not correspond to the previously signed in user."},
};

} // namespace

namespace AuthErrors {

AuthError of(QStringView code)
{
    // The comparison is exact and case-sensitive: "wrong-password" matches, "auth/wrong-password"
    // does not.
    for (const Wording& w : kWordings)
        if (w.code == code)
            return AuthError(w.code.toString(), w.message.toString());
    // Reached only when no row matched. The assertion is compiled out of release builds, where the
    // caller gets the code with an empty message.
    Q_ASSERT_X(false, "AuthErrors::of", "a code without a message");
    return AuthError(code.toString(), QString());
}

QStringList codes()
{
    QStringList out;
    for (const Wording& w : kWordings)
        out.append(w.code.toString());
    return out;
}

} // namespace AuthErrors
