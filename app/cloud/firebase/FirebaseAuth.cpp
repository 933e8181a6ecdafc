/*
 * Holds at most one signed-in session and trades passwords and refresh tokens for ID tokens over
 * HTTP. Requests go through post(), which turns network failures and refusals into AuthError;
 * accounts() adds the API key, and withIdToken() adds a current ID token. A sign-in or sign-up
 * gets its tokens first, then beginSession() reads the providers, installs the session and writes
 * it to the keyring. A wait may end with the session replaced or the object gone, so code that
 * changes an existing session afterwards first compares a serial and a QPointer taken before the
 * wait.
 */
#include "FirebaseAuth.h"

#include "cloud/AuthErrors.h"
#include "core/Logging.h"
#include "FirebaseRest.h"
#include "platform/Http.h"
#include "platform/SecureStorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Thrown when the object was destroyed during a wait and there is no session left to put the
// result in.
AuthError closed()
{
    return AuthError(u"internal-error"_s, u"The authentication client was closed."_s);
}
AuthError unreadableAnswer()
{
    return AuthError(u"internal-error"_s, u"The authentication service gave an answer that cannot be read."_s);
}

// Matched whole and case-sensitively by FirebaseAuth::refusalOf(). Several reasons may share a
// code: EMAIL_NOT_FOUND and USER_NOT_FOUND both give user-not-found. A reason without a row
// becomes internal-error.
struct Refusal {
    const char* reason;    // the service's error message, before any " : "
    const char16_t* code;  // worded by AuthErrors
};

// The service's refusals, with the codes and messages of every backend.
constexpr Refusal kRefusals[] = {
    {"EMAIL_EXISTS", u"email-already-in-use"},
    {"EMAIL_NOT_FOUND", u"user-not-found"},
    {"USER_NOT_FOUND", u"user-not-found"},
    {"INVALID_PASSWORD", u"wrong-password"},
    {"INVALID_LOGIN_CREDENTIALS", u"invalid-credential"},
    {"MISSING_PASSWORD", u"invalid-credential"},
    {"INVALID_EMAIL", u"invalid-email"},
    {"MISSING_EMAIL", u"invalid-email"},
    {"WEAK_PASSWORD", u"weak-password"},
    {"USER_DISABLED", u"user-disabled"},
    {"TOO_MANY_ATTEMPTS_TRY_LATER", u"too-many-requests"},
    {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", u"requires-recent-login"},
    {"TOKEN_EXPIRED", u"user-token-expired"},
    {"INVALID_REFRESH_TOKEN", u"user-token-expired"},
    {"INVALID_ID_TOKEN", u"invalid-user-token"},
    {"OPERATION_NOT_ALLOWED", u"operation-not-allowed"},
};

AuthError refusalOf(const Http::Response& response)
{
    return FirebaseAuth::refusalOf(response.status, response.body);
}

AuthError networkFailure()
{
    return AuthError(u"network-request-failed"_s,
                     u"A network AuthError (such as timeout, interrupted connection or unreachable host) has occurred."_s);
}

// Whether the refresh token is no longer accepted, so that the user must sign in again.
bool endsSession(const AuthError& e)
{
    // Codes outside this list, such as network-request-failed or too-many-requests, leave the
    // session in place, so an outage does not sign the user out.
    return e.code() == u"user-token-expired"_s || e.code() == u"user-not-found"_s || e.code() == u"user-disabled"_s
           || e.code() == u"invalid-user-token"_s;
}

// Takes its arguments by value because the coroutine frame must own them while the request is
// pending.
QCoro::Task<QJsonObject> post(QUrl url, QByteArray body, QByteArray contentType)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    Http::Response response;
    try {
        response = co_await Http::send("POST", request, body);
    } catch (const Http::Error&) {
        throw networkFailure();
    }
    // The status is looked at before the body is parsed as an answer: an error body is read by
    // refusalOf(), which copes with text that is not JSON.
    if (!response.ok())
        throw refusalOf(response);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    // Valid JSON that is not an object, such as an array, is refused too, since the callers read
    // named members.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw unreadableAnswer();
    co_return document.object();
}

// "3600" and 3600 both give 3600. A missing value or text that is no number gives 0, so the token
// counts as expired at once and the next idToken() call renews it.
qint64 secondsOf(const QJsonValue& value)
{
    // The services send the seconds as text.
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

} // namespace

// An empty `now` selects the system clock in UTC; another clock can be passed in to control when
// tokens expire. The endpoints are not checked here: createFirebaseCloud() does that before it
// constructs the object.
FirebaseAuth::FirebaseAuth(FirebaseEndpoints endpoints, std::shared_ptr<SecureStorage> secrets, std::function<QDateTime()> now)
    : m_endpoints(std::move(endpoints)), m_secrets(std::move(secrets)),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

QString FirebaseAuth::secretName() const
{
    // The project id is part of the name, so the sign-ins of two projects do not overwrite each
    // other.
    return u"firebase-session/"_s + m_endpoints.projectId;
}

AuthError FirebaseAuth::refusalOf(int status, const QByteArray& body)
{
    // A missing or wrongly typed part yields an empty value at each step, so a body that is not
    // JSON ends with an empty reason and the status text at the bottom.
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(u"error"_s).toObject();
    // "WEAK_PASSWORD : Password should be at least 6 characters" is cut to "WEAK_PASSWORD", which
    // the table turns into weak-password.
    const QString reason = error.value(u"message"_s).toString().section(u" : "_s, 0, 0).trimmed();
    for (const Refusal& r : kRefusals)
        if (reason == QLatin1String(r.reason))
            return AuthErrors::of(r.code);
    // Only a reason word is repeated: free text may echo what was sent.
    static const QRegularExpression word(u"^[A-Z_]{1,64}$"_s);
    // An unlisted SOME_REASON is named in the text; a reason with lower-case letters, digits or
    // spaces is not, and only the status is given.
    if (word.match(reason).hasMatch())
        return AuthError(u"internal-error"_s, u"The authentication service refused the request ("_s + reason + u")."_s);
    return AuthError(u"internal-error"_s, u"The authentication service answered with status %1."_s.arg(status));
}

QCoro::Task<> FirebaseAuth::restoreSession()
{
    if (!m_secrets)
        co_return;
    QPointer<FirebaseAuth> self(this);
    std::optional<QString> kept;
    try {
        kept = co_await m_secrets->read(secretName());
    } catch (const SecureStorageError& e) {
        if (self)
            tellKeyringFailure(e);
        co_return;
    }
    // A sign-in that finished while the keyring was being read wins: the kept entry must not
    // replace it.
    if (!self || !kept || m_session)
        co_return;
    const QJsonObject entry = QJsonDocument::fromJson(kept->toUtf8()).object();
    const QString uid = entry.value(u"uid"_s).toString();
    const QString refreshToken = entry.value(u"refreshToken"_s).toString();
    // Without the uid or the refresh token the session could not be checked or renewed. A missing
    // e-mail or provider list is tolerated.
    if (uid.isEmpty() || refreshToken.isEmpty()) {
        qCWarning(lcCloud, "The kept sign-in cannot be read; it is forgotten");
        // The bad entry is removed so that the next start does not stumble over it again.
        co_await forgetSession();
        co_return;
    }
    QStringList providers;
    for (const QJsonValue& p : entry.value(u"providers"_s).toArray())
        providers << p.toString();
    // The empty ID token and the invalid expiry make idToken() fetch a token at first use. No
    // request is made here, so a refresh token that is no longer accepted shows only then. The
    // serial is raised first, so sessions count from 1.
    m_session = Session{++m_serial, uid, entry.value(u"email"_s).toString(),
                        providers.isEmpty() ? QStringList{u"password"_s} : providers, QString(), refreshToken, QDateTime()};
    emit authStateChanged();
    emit idTokenChanged();
}

std::optional<CloudUser> FirebaseAuth::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return CloudUser{m_session->uid, m_session->email, m_session->providers};
}

// The reference points into m_session and ends with it. Read what is needed before a co_await, as
// the callers do with the serial.
const FirebaseAuth::Session& FirebaseAuth::requireSession() const
{
    if (!m_session)
        throw AuthErrors::of(u"no-current-user");
    return *m_session;
}

QCoro::Task<QJsonObject> FirebaseAuth::accounts(QString method, QJsonObject body)
{
    QUrlQuery query;
    query.addQueryItem(u"key"_s, m_endpoints.apiKey);
    const QUrl url = FirebaseRest::address(m_endpoints.authBase, u"/v1/accounts:"_s + method, query);
    co_return co_await post(url, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
}

// Only returns the tokens, because reauthenticate() must compare the uid before the running
// session may take them.
QCoro::Task<FirebaseAuth::Tokens> FirebaseAuth::passwordSignIn(QString email, QString password)
{
    // Braced lists stay out of co_await expressions (g++ 12 cannot compile them there).
    const QJsonObject body{{u"email"_s, email}, {u"password"_s, password}, {u"returnSecureToken"_s, true}};
    const QJsonObject answer = co_await accounts(u"signInWithPassword"_s, body);
    Tokens tokens{answer.value(u"localId"_s).toString(), answer.value(u"email"_s).toString(),
                  answer.value(u"idToken"_s).toString(), answer.value(u"refreshToken"_s).toString(),
                  secondsOf(answer.value(u"expiresIn"_s))};
    // These three are needed to run and renew a session. A missing e-mail or lifetime is let
    // through, as an empty string or 0.
    if (tokens.uid.isEmpty() || tokens.idToken.isEmpty() || tokens.refreshToken.isEmpty())
        throw unreadableAnswer();
    co_return tokens;
}

QCoro::Task<QStringList> FirebaseAuth::providersOf(QString idToken)
{
    QStringList providers;
    try {
        const QJsonObject body{{u"idToken"_s, idToken}};
        const QJsonObject answer = co_await accounts(u"lookup"_s, body);
        const QJsonArray users = answer.value(u"users"_s).toArray();
        // first() of an empty array gives an undefined value, which becomes an empty list, so an
        // answer without users passes without a special case.
        for (const QJsonValue& info : users.first().toObject().value(u"providerUserInfo"_s).toArray())
            if (const QString id = info.toObject().value(u"providerId"_s).toString(); !id.isEmpty())
                providers << id;
    } catch (const AuthError& e) {
        // The account works without its list; e-mail and password is how it just signed in.
        qCWarning(lcCloud, "The sign-in methods of the account cannot be read: %s", qPrintable(e.code()));
    }
    co_return providers.isEmpty() ? QStringList{u"password"_s} : providers;
}

// Replaces the whole session, so nothing of an earlier one remains, and the new serial makes calls
// still waiting for the earlier one recognise that it is gone.
void FirebaseAuth::startSession(const Tokens& tokens, QStringList providers)
{
    // The lifetime counts from the local clock: 3600 seconds taken at 12:00 expire at 13:00. The
    // session is set before the signals, so their receivers already see the new user.
    m_session = Session{++m_serial,     tokens.uid,          tokens.email, std::move(providers), tokens.idToken,
                        tokens.refreshToken, m_now().addSecs(tokens.expiresIn)};
    emit authStateChanged();
    emit idTokenChanged();
}

// Needs a session. The serial, uid and providers stay, so waiting calls still recognise the
// session, and only idTokenChanged() is emitted because the user is the same.
void FirebaseAuth::takeTokens(const Tokens& tokens)
{
    m_session->idToken = tokens.idToken;
    // An empty refresh token or e-mail means that the answer did not carry one; the known value is
    // kept. refresh() relies on this, as it passes no e-mail.
    if (!tokens.refreshToken.isEmpty())
        m_session->refreshToken = tokens.refreshToken;
    if (!tokens.email.isEmpty())
        m_session->email = tokens.email;
    m_session->expiresAt = m_now().addSecs(tokens.expiresIn);
    emit idTokenChanged();
}

// Clears the session in memory only; the callers follow with forgetSession() for the keyring
// entry.
void FirebaseAuth::endSession()
{
    m_session.reset();
    emit authStateChanged();
    emit idTokenChanged();
}

QCoro::Task<> FirebaseAuth::keepSession()
{
    if (!m_secrets || !m_session)
        co_return;
    // The ID token and its expiry are left out, so a restored session starts with a refresh. The
    // entry is built before the wait and does not depend on what happens to m_session during it.
    const QJsonObject entry{{u"uid"_s, m_session->uid},
                            {u"email"_s, m_session->email},
                            {u"providers"_s, QJsonArray::fromStringList(m_session->providers)},
                            {u"refreshToken"_s, m_session->refreshToken}};
    QPointer<FirebaseAuth> self(this);
    try {
        co_await m_secrets->write(secretName(), QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
    } catch (const SecureStorageError& e) {
        if (self)
            tellKeyringFailure(e);
    }
}

// Does not look at m_session: restoreSession() calls it with nobody signed in, and the others
// after endSession().
QCoro::Task<> FirebaseAuth::forgetSession()
{
    if (!m_secrets)
        co_return;
    QPointer<FirebaseAuth> self(this);
    try {
        co_await m_secrets->remove(secretName());
    } catch (const SecureStorageError& e) {
        if (self)
            tellKeyringFailure(e);
    }
}

// std::exchange returns the old flag, so the first call logs and later ones stay silent. The two
// flags are separate: a missing keyring and a failing one are each reported once per object.
void FirebaseAuth::tellKeyringFailure(const SecureStorageError& e)
{
    if (e.noKeyring()) {
        if (!std::exchange(m_toldNoKeyring, true))
            qCInfo(lcCloud, "No system keyring: the sign-in is not kept between runs");
    } else if (!std::exchange(m_toldKeyringFailure, true)) {
        qCWarning(lcCloud, "The system keyring fails, so the sign-in is not kept between runs: %s",
                  qPrintable(e.message()));
    }
}

QCoro::Task<CloudUser> FirebaseAuth::beginSession(Tokens tokens)
{
    QPointer<FirebaseAuth> self(this);
    // Read before the session starts, so that receivers of authStateChanged() find the provider
    // list filled in.
    QStringList providers = co_await providersOf(tokens.idToken);
    if (!self)
        throw closed();
    startSession(tokens, std::move(providers));
    // Copied before the keyring is written, because the session may have ended when that wait is
    // over.
    const CloudUser user = *currentUser();
    co_await keepSession();
    co_return user;
}

QCoro::Task<CloudUser> FirebaseAuth::signIn(QString email, QString password)
{
    QPointer<FirebaseAuth> self(this);
    Tokens tokens = co_await passwordSignIn(email, password);
    // beginSession() works on members, so it must not be entered once the object is gone.
    if (!self)
        throw closed();
    co_return co_await beginSession(std::move(tokens));
}

// The sign-up answer carries tokens of its own, so the new account is signed in without a
// signInWithPassword call.
QCoro::Task<CloudUser> FirebaseAuth::createUser(QString email, QString password)
{
    QPointer<FirebaseAuth> self(this);
    const QJsonObject body{{u"email"_s, email}, {u"password"_s, password}, {u"returnSecureToken"_s, true}};
    const QJsonObject answer = co_await accounts(u"signUp"_s, body);
    const Tokens tokens{answer.value(u"localId"_s).toString(), answer.value(u"email"_s).toString(),
                        answer.value(u"idToken"_s).toString(), answer.value(u"refreshToken"_s).toString(),
                        secondsOf(answer.value(u"expiresIn"_s))};
    if (tokens.uid.isEmpty() || tokens.idToken.isEmpty() || tokens.refreshToken.isEmpty())
        throw unreadableAnswer();
    if (!self)
        throw closed();
    co_return co_await beginSession(tokens);
}

// Acts on this device only: no request goes to the service. The session ends before the keyring is
// touched, so currentUser() is empty even while the removal is pending. Without a session nothing
// happens.
QCoro::Task<> FirebaseAuth::signOut()
{
    if (!m_session)
        co_return;
    endSession();
    co_await forgetSession();
}

// Needs no signed-in user. The answer holds nothing of use here; a refusal reaches the caller as
// AuthError.
QCoro::Task<> FirebaseAuth::sendPasswordResetEmail(QString email)
{
    const QJsonObject body{{u"requestType"_s, u"PASSWORD_RESET"_s}, {u"email"_s, email}};
    co_await accounts(u"sendOobCode"_s, body);
}

QCoro::Task<> FirebaseAuth::reauthenticate(QString email, QString password)
{
    const quint64 serial = requireSession().serial;
    const QString uid = m_session->uid;
    QPointer<FirebaseAuth> self(this);
    const Tokens tokens = co_await passwordSignIn(email, password);
    // Another sign-in during the wait counts as no user, even one by the same person, because it
    // has a new serial.
    if (!self || !m_session || m_session->serial != serial)
        throw AuthErrors::of(u"no-current-user");
    // The right password of another account must not switch the user; the session keeps its old
    // tokens.
    if (tokens.uid != uid)
        throw AuthErrors::of(u"user-mismatch");
    takeTokens(tokens);
    co_await keepSession();
}

// Must be called with a session present: the refresh token is read without a check. idToken()
// makes sure of that through requireSession().
QCoro::Task<QString> FirebaseAuth::refresh(quint64 serial)
{
    const QString refreshToken = m_session->refreshToken;
    QUrlQuery query;
    query.addQueryItem(u"key"_s, m_endpoints.apiKey);
    const QUrl url = FirebaseRest::address(m_endpoints.tokenBase, u"/v1/token"_s, query);
    // In a form body a bare "+" reads as a space and "&" starts a new field, so "a+b" has to
    // travel as "a%2Bb".
    const QByteArray form = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
    QPointer<FirebaseAuth> self(this);
    QJsonObject answer;
    // Carries the error out of the handler, since C++ does not allow co_await inside a catch block
    // and forgetSession() has to be awaited.
    std::optional<AuthError> refused;
    try {
        answer = co_await post(url, form, "application/x-www-form-urlencoded");
    } catch (const AuthError& e) {
        refused = e;
    }
    if (refused) {
        // The serial keeps a late refusal of an old refresh token from ending a session started
        // since.
        if (self && endsSession(*refused) && m_session && m_session->serial == serial) {
            endSession();
            co_await forgetSession();
        }
        throw *refused;
    }
    if (!self)
        throw closed();
    if (!m_session || m_session->serial != serial)
        throw AuthErrors::of(u"no-current-user");
    // This service names its fields user_id and id_token, unlike the accounts calls, and the
    // e-mail is left empty so that takeTokens() keeps the known one.
    const Tokens tokens{answer.value(u"user_id"_s).toString(), QString(), answer.value(u"id_token"_s).toString(),
                        answer.value(u"refresh_token"_s).toString(), secondsOf(answer.value(u"expires_in"_s))};
    // A missing uid is accepted, but tokens of a different user must not enter this session.
    if (tokens.idToken.isEmpty() || (!tokens.uid.isEmpty() && tokens.uid != m_session->uid))
        throw unreadableAnswer();
    // Compared before takeTokens() overwrites the old value; the keyring is written only when the
    // refresh token really changed.
    const bool newRefreshToken = !tokens.refreshToken.isEmpty() && tokens.refreshToken != m_session->refreshToken;
    takeTokens(tokens);
    // Copied because the session may be gone after the keyring write.
    const QString idToken = m_session->idToken;
    if (newRefreshToken)
        co_await keepSession();
    co_return idToken;
}

QCoro::Task<QString> FirebaseAuth::idToken(bool forceRefresh)
{
    const Session& session = requireSession();
    // With a margin of 300 seconds and expiry at 13:00:00, the token is still used at 12:54:59
    // (301 left) and renewed at 12:55:00 (300 left).
    const bool fresh = !session.idToken.isEmpty() && session.expiresAt.isValid()
                       && m_now().secsTo(session.expiresAt) > kRefreshMarginSeconds;
    if (fresh && !forceRefresh)
        co_return session.idToken;
    co_return co_await refresh(session.serial);
}

QCoro::Task<QJsonObject> FirebaseAuth::withIdToken(QString method, QJsonObject body)
{
    const quint64 serial = requireSession().serial;
    body.insert(u"idToken"_s, co_await idToken(false));
    try {
        co_return co_await accounts(method, body);
    } catch (const AuthError& e) {
        const bool refusedToken = e.code() == u"invalid-user-token"_s || e.code() == u"user-token-expired"_s;
        // The repeat is only for the session that began the call. Without the serial check, a
        // repeated "delete" would carry the token of whoever signed in meanwhile.
        if (!refusedToken || !m_session || m_session->serial != serial)
            throw;
    }
    // The token was refused before its time (revoked, or a clock that runs late): once more
    // with a new one.
    body.insert(u"idToken"_s, co_await idToken(true));
    // A second refusal goes to the caller, so there are at most two attempts.
    co_return co_await accounts(method, body);
}

QCoro::Task<> FirebaseAuth::updatePassword(QString newPassword)
{
    const quint64 serial = requireSession().serial;
    QPointer<FirebaseAuth> self(this);
    const QJsonObject body{{u"password"_s, newPassword}, {u"returnSecureToken"_s, true}};
    const QJsonObject answer = co_await withIdToken(u"update"_s, body);
    // The password is already changed at the service; only the session that should take the new
    // tokens is missing, so this is no error.
    if (!self || !m_session || m_session->serial != serial)
        co_return;
    // A new password revokes the earlier tokens; the answer carries the new ones.
    const Tokens tokens{answer.value(u"localId"_s).toString(), answer.value(u"email"_s).toString(),
                        answer.value(u"idToken"_s).toString(), answer.value(u"refreshToken"_s).toString(),
                        secondsOf(answer.value(u"expiresIn"_s))};
    if (tokens.idToken.isEmpty())
        co_return;
    takeTokens(tokens);
    co_await keepSession();
}

QCoro::Task<> FirebaseAuth::deleteUser()
{
    const quint64 serial = requireSession().serial;
    QPointer<FirebaseAuth> self(this);
    // Held outside the handler for the same reason as in refresh(): the clean-up has to be
    // awaited.
    std::optional<AuthError> refused;
    try {
        co_await withIdToken(u"delete"_s, QJsonObject());
    } catch (const AuthError& e) {
        refused = e;
    }
    if (refused) {
        // The account is gone already: so is the session.
        if (self && refused->code() == u"user-not-found"_s && m_session && m_session->serial == serial) {
            endSession();
            co_await forgetSession();
        }
        // Thrown even when the session was ended above, so the caller learns that this call did
        // not delete the account.
        throw *refused;
    }
    if (!self)
        co_return;
    if (m_session && m_session->serial == serial)
        endSession();
    co_await forgetSession();
}

QCoro::Task<QJsonObject> FirebaseAuth::idTokenClaims()
{
    // May renew the token first, so the errors of refresh() can come out of here as well.
    const QString token = co_await idToken(false);
    const std::optional<QJsonObject> claims = FirebaseRest::jwtPayload(token);
    if (!claims)
        throw unreadableAnswer();
    co_return *claims;
}
