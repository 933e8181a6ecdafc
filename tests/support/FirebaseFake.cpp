/*
 * Answers a Firebase client over loopback HTTP from accounts, tokens and files kept in hashes. The
 * constructor registers the handlers of the services, and each handler checks a request before it
 * changes the stored state. issue() mints tokens and records them; session() later judges an ID
 * token by that record and by the account's current state, so the storage, the functions and an
 * attached Firestore handler agree on who is calling. violation() lists a request of the wrong
 * form for the test and answers it 400.
 */
#include "FirebaseFake.h"

#include "cloud/local/LocalPaths.h"
#include "cloud/local/LocalRules.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The limit is inclusive: a sign-in at second 1000 still counts as recent at 1300 and no longer at
// 1301. Changing a password and deleting an account depend on it.
constexpr qint64 kRecentLoginSeconds = 5 * 60;

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

HttpFixtureServer::Response jsonResponse(int status, const QJsonObject& object)
{
    return HttpFixtureServer::Response()
        .withStatus(status)
        .withHeader("Content-Type", "application/json; charset=UTF-8")
        .withBody(json(object));
}

// Gives unpadded base64url text, so the length follows from the byte count: 21 bytes make 28
// characters, 32 make 43 and 48 make 64.
QString randomText(int bytes)
{
    // The buffer starts with undefined content, so the loop has to fill every byte before it is
    // encoded.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString base64url(const QJsonObject& object)
{
    return QString::fromLatin1(json(object).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A form check, not a full address grammar: one @ with text before it, and after it a dot with
// text on both sides; whitespace and a second @ are refused.
bool isEmail(const QString& email)
{
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return pattern.match(email).hasMatch();
}

// The bearer of "Bearer <t>" or "Firebase <t>".
QString bearer(const QByteArray& authorization, const QByteArray& scheme)
{
    // The scheme is compared case-sensitively and with its space. A missing header, another scheme
    // and an empty token all give an empty string, which session() refuses as unknown.
    const QByteArray prefix = scheme + ' ';
    return authorization.startsWith(prefix) ? QString::fromUtf8(authorization.mid(prefix.size())) : QString();
}

// The one-shot calls are plain functions, not coroutines, so their error is thrown at the call
// itself and not when a task is awaited. The two listen calls do not throw; they hand out plain
// base listener objects.
class NoDocuments final : public CloudDocuments {
public:
    QCoro::Task<DocumentSnapshot> get(QString) override { throw none(); }
    QCoro::Task<> set(QString, QJsonObject, bool, QStringList) override { throw none(); }
    QCoro::Task<> update(QString, QJsonObject) override { throw none(); }
    QCoro::Task<> remove(QString) override { throw none(); }
    QCoro::Task<QList<DocumentSnapshot>> query(QString, CollectionQuery) override { throw none(); }
    std::unique_ptr<DocumentListener> listenDocument(QString) override { return std::make_unique<DocumentListener>(); }
    std::unique_ptr<CollectionListener> listenCollection(QString, CollectionQuery) override
    {
        return std::make_unique<CollectionListener>();
    }

private:
    static DocumentError none() { return DocumentError(u"unavailable"_s, u"No document store in this test"_s); }
};

} // namespace

// The factory ignores the signed-in state it is given, since the store it makes refuses its reads
// and writes for everyone.
FirebaseDocumentsFactory FirebaseFake::withoutDocuments()
{
    return [](CloudAuth*) { return std::make_unique<NoDocuments>(); };
}

FirebaseFake::FirebaseFake(QObject* parent) : FirebaseFake(Options(), parent) {}

// route() builds the functions prefix from the project id and the region, so the options must be
// in place before it runs. Changing them later would not move the handlers.
FirebaseFake::FirebaseFake(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    route();
}

// The four services share one base address without a path, because their own path prefixes already
// tell them apart on this server.
FirebaseEndpoints FirebaseFake::endpoints() const
{
    const QUrl base = m_server.url(u"/"_s).adjusted(QUrl::RemovePath);
    return FirebaseEndpoints{m_options.apiKey, m_options.projectId, m_options.bucket, base, base, base, base};
}

QString FirebaseFake::functionsHost() const
{
    return u"127.0.0.1:"_s + QString::number(m_server.port());
}

// Environment variables belong to the whole process, so with several fakes alive the last one to
// call this decides where the functions are looked for.
void FirebaseFake::useForFunctions() const
{
    qputenv("SKYVANE_FUNCTIONS_EMULATOR_HOST", functionsHost().toUtf8());
    qputenv("SKYVANE_FUNCTIONS_PROJECT_ID", m_options.projectId.toUtf8());
    qputenv("SKYVANE_FUNCTIONS_REGION", m_options.region.toUtf8());
}

void FirebaseFake::attachFirestore(HttpFixtureServer::Handler handler)
{
    m_server.addPrefixHandler(u"/v1/projects/"_s, std::move(handler));
}

// The returned function holds this object's address and must not be called after the fake is gone.
// It reads the accounts and tokens at each call, so a change made after it was handed out takes
// effect.
FakeTokenVerifier FirebaseFake::verifier() const
{
    return [this](const QByteArray& authorization) -> std::optional<FakeCaller> {
        // Both schemes are accepted here because the functions are called with Bearer and the file
        // storage with Firebase; a handler that insists on one of them checks that itself.
        QString token = bearer(authorization, "Bearer");
        if (token.isEmpty())
            token = bearer(authorization, "Firebase");
        QString reason;
        const std::optional<IdToken> s = session(token, &reason);
        if (!s)
            return std::nullopt;
        const Account account = m_accounts.value(s->uid);
        // The e-mail comes from the account as it is now, but the administrator right comes from
        // the token as it was issued. After setAdmin() a caller therefore keeps the old right
        // until a new ID token is issued.
        return FakeCaller{account.uid, account.email, s->admin};
    };
}

// Does not look for an existing account with the same e-mail; the sign-up handler asks uidOf()
// first, and a test that calls this directly has to keep addresses distinct. The account starts
// enabled, with its e-mail unverified and with no lower bound on token age.
QString FirebaseFake::addAccount(const QString& email, const QString& password, bool admin)
{
    QString uid;
    // The 21 random bytes give exactly 28 characters, and the two replacements leave only letters
    // and digits. The loop draws again if the uid is already taken.
    do
        uid = randomText(21).left(28).replace(u'-', u'a').replace(u'_', u'b');
    while (m_accounts.contains(uid));
    m_accounts.insert(uid, Account{uid, email, password, admin, false, false, 0});
    return uid;
}

// Searches all accounts and ignores letter case, so sign-up refuses an address that differs from a
// known one only in case, and sign-in accepts it.
std::optional<QString> FirebaseFake::uidOf(const QString& email) const
{
    for (const Account& a : m_accounts)
        if (a.email.compare(email, Qt::CaseInsensitive) == 0)
            return a.uid;
    return std::nullopt;
}

// The uid must belong to an existing account, since indexing the hash with an unknown one would
// add a blank account under it; the same holds for the other setters. ID tokens already issued
// keep the right they were minted with.
void FirebaseFake::setAdmin(const QString& uid, bool admin)
{
    m_accounts[uid].admin = admin;
}

void FirebaseFake::setDisabled(const QString& uid, bool disabled)
{
    m_accounts[uid].disabled = disabled;
}

void FirebaseFake::setEmailVerified(const QString& uid, bool verified)
{
    m_accounts[uid].emailVerified = verified;
}

// The account's tokens stay recorded, so using one afterwards reports USER_NOT_FOUND and not an
// unknown token. Its files stay as well, unlike after adminDeleteUser.
void FirebaseFake::removeAccount(const QString& uid)
{
    m_accounts.remove(uid);
}

// Refresh tokens are left alone, so a client can still recover through the token endpoint. That is
// the path a test takes to see a refresh happen.
void FirebaseFake::expireIdTokens()
{
    for (IdToken& t : m_idTokens)
        t.expired = true;
}

void FirebaseFake::revokeRefreshTokens(const QString& uid)
{
    // Like a revocation: what was issued up to now no longer counts.
    m_accounts[uid].validSince = seconds() + 1;
    // The check on issue times is a strict "less than", so the added second covers tokens of the
    // current one: issued at 1000 with the bound at 1001, a token is refused.
    for (IdToken& t : m_idTokens)
        if (t.uid == uid)
            t.expired = true;
}

// A missing file gives nullopt, while a stored file without content gives an empty array, so a
// test can tell the two apart.
std::optional<QByteArray> FirebaseFake::file(const QString& path) const
{
    if (!m_files.contains(path))
        return std::nullopt;
    return m_files.value(path).data;
}

// Stores a file directly, without the access rules or path checks an upload goes through.
void FirebaseFake::putFile(const QString& path, const QByteArray& data)
{
    StoredFile& f = m_files[path];
    f.data = data;
    f.contentType = u"application/octet-stream"_s;
    // An overwritten file keeps its download token, so an address handed out earlier still works
    // and now serves the new bytes. The generation rises with each write.
    if (f.token.isEmpty())
        f.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.generation = ++m_generation;
}

// The reason must point to a string; it is written only on refusal and becomes the error message
// of an Identity Toolkit answer. The checks run from the token to its account to its age, so an
// expired token of a disabled account reports USER_DISABLED.
std::optional<FirebaseFake::IdToken> FirebaseFake::session(const QString& idToken, QString* reason) const
{
    const auto it = m_idTokens.constFind(idToken);
    if (idToken.isEmpty() || it == m_idTokens.constEnd()) {
        *reason = u"INVALID_ID_TOKEN"_s;
        return std::nullopt;
    }
    const auto account = m_accounts.constFind(it->uid);
    if (account == m_accounts.constEnd()) {
        *reason = u"USER_NOT_FOUND"_s;
        return std::nullopt;
    }
    if (account->disabled) {
        *reason = u"USER_DISABLED"_s;
        return std::nullopt;
    }
    // The end of life is exclusive: issued at 1000 with a lifetime of 3600, a token is accepted at
    // 4599 and refused at 4600. Any of the three conditions is enough to refuse it.
    if (it->expired || it->expiresAt <= seconds() || it->issuedAt < account->validSince) {
        *reason = u"TOKEN_EXPIRED"_s;
        return std::nullopt;
    }
    return *it;
}

// Mints an ID token and a refresh token for an existing account and records both. The sign-in time
// is passed in, because a refresh must carry the old one on while a sign-in or a new password
// starts afresh.
QJsonObject FirebaseFake::issue(const QString& uid, qint64 authTime)
{
    const Account& account = m_accounts[uid];
    const qint64 iat = seconds();
    QJsonObject payload{{u"iss"_s, u"https://securetoken.google.com/"_s + m_options.projectId},
                        {u"aud"_s, m_options.projectId},
                        {u"auth_time"_s, authTime},
                        {u"user_id"_s, uid},
                        {u"sub"_s, uid},
                        {u"iat"_s, iat},
                        {u"exp"_s, iat + m_tokenLifetime},
                        {u"email"_s, account.email},
                        {u"email_verified"_s, account.emailVerified},
                        {u"firebase"_s, QJsonObject{{u"identities"_s, QJsonObject{{u"email"_s, QJsonArray{account.email}}}},
                                                    {u"sign_in_provider"_s, u"password"_s}}}};
    // The claim is left out for other users, not set to false, so a reader of the payload has to
    // treat its absence as "no".
    if (account.admin)
        payload.insert(u"roles"_s, QJsonObject{{u"admin"_s, true}});
    const QString header = base64url({{u"alg"_s, u"RS256"_s}, {u"kid"_s, u"fake"_s}, {u"typ"_s, u"JWT"_s}});
    // The last part is random text where a JWT has its signature. It makes two tokens minted in
    // the same second for the same user differ; acceptance rests on the record in m_idTokens, not
    // on checking this part.
    const QString idToken = header + u'.' + base64url(payload) + u'.' + randomText(32);
    const QString refreshToken = u"AMf-"_s + randomText(48);
    // The record repeats what the payload says about times and the administrator right, because
    // session() works from the record and does not decode the token. A change to the one needs the
    // same change in the other.
    m_idTokens.insert(idToken, IdToken{uid, authTime, iat, iat + m_tokenLifetime, account.admin, false});
    m_refreshTokens.insert(refreshToken, RefreshToken{uid, authTime, iat});
    m_issuedIdTokens.append(idToken);
    m_issuedRefreshTokens.append(refreshToken);
    return {{u"idToken"_s, idToken},
            {u"refreshToken"_s, refreshToken},
            {u"expiresIn"_s, QString::number(m_tokenLifetime)},
            {u"localId"_s, uid},
            {u"email"_s, account.email}};
}

// The storage and functions handlers use this too, so their form errors come in the Identity
// Toolkit's error shape and not in their own.
FirebaseFake::Response FirebaseFake::violation(const Request& request, const QString& what)
{
    m_violations.append(QString::fromLatin1(request.method) + u' ' + request.path + u": "_s + what);
    return identityError(400, u"INVALID_REQUEST"_s);
}

FirebaseFake::Response FirebaseFake::identityError(int status, const QString& reason) const
{
    const QJsonObject error{{u"code"_s, status},
                            {u"message"_s, reason},
                            {u"errors"_s, QJsonArray{QJsonObject{{u"message"_s, reason}, {u"domain"_s, u"global"_s},
                                                                 {u"reason"_s, u"invalid"_s}}}}};
    return jsonResponse(status, {{u"error"_s, error}});
}

// The Identity Toolkit methods are registered one by one, so accounts() receives only these six
// names. Its last branch relies on that and takes whatever is left as a deletion.
void FirebaseFake::route()
{
    for (const QString& method : {u"signUp"_s, u"signInWithPassword"_s, u"sendOobCode"_s, u"update"_s, u"delete"_s, u"lookup"_s})
        m_server.addHandler(u"/v1/accounts:"_s + method, [this, method](const Request& r) { return accounts(method, r); });
    m_server.addHandler(u"/v1/token"_s, [this](const Request& r) { return token(r); });
    m_server.addPrefixHandler(u"/v0/b/"_s, [this](const Request& r) { return storage(r); });
    m_server.addPrefixHandler(u"/"_s + m_options.projectId + u'/' + m_options.region + u'/',
                              [this](const Request& r) { return functions(r); });
}

// Checks the request's form, then serves the calls that need no session, then those that carry an
// ID token in the body. The order of the branches matters, since everything below the session
// check may assume a live account.
FirebaseFake::Response FirebaseFake::accounts(const QString& method, const Request& request)
{
    if (request.method != "POST")
        return violation(request, u"not a POST"_s);
    if (request.query.queryItemValue(u"key"_s, QUrl::FullyDecoded) != m_options.apiKey)
        return jsonResponse(400, {{u"error"_s, QJsonObject{{u"code"_s, 400},
                                                          {u"message"_s, u"API key not valid. Please pass a valid API key."_s},
                                                          {u"status"_s, u"INVALID_ARGUMENT"_s}}}});
    if (!request.header("Content-Type").startsWith("application/json"))
        return violation(request, u"the body is not declared as JSON"_s);
    if (request.hasHeader("Authorization"))
        return violation(request, u"an Authorization header the Identity Toolkit does not take"_s);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return violation(request, u"the body is not a JSON object"_s);
    const QJsonObject body = document.object();
    // A prepared failure is used up by one request, and only by one whose form has passed, so a
    // malformed call does not consume it. The token endpoint shares the same slot.
    if (!m_failNext.isEmpty())
        return identityError(400, std::exchange(m_failNext, QString()));

    const QString email = body.value(u"email"_s).toString();
    const QString password = body.value(u"password"_s).toString();
    // What sign-up and sign-in both refuse: the request's form, then the e-mail and password.
    const auto credentialsRefusal = [&]() -> std::optional<Response> {
        // An absent value or the string "true" fails as well, as the comparison asks for the JSON
        // boolean.
        if (body.value(u"returnSecureToken"_s) != QJsonValue(true))
            return violation(request, u"returnSecureToken is not true"_s);
        if (email.isEmpty())
            return identityError(400, u"MISSING_EMAIL"_s);
        if (!isEmail(email))
            return identityError(400, u"INVALID_EMAIL"_s);
        if (password.isEmpty())
            return identityError(400, u"MISSING_PASSWORD"_s);
        return std::nullopt;
    };

    if (method == u"signUp"_s) {
        if (std::optional<Response> refusal = credentialsRefusal())
            return *refusal;
        if (password.size() < 6)
            return identityError(400, u"WEAK_PASSWORD : Password should be at least 6 characters"_s);
        if (uidOf(email))
            return identityError(400, u"EMAIL_EXISTS"_s);
        const QString uid = addAccount(email, password);
        return jsonResponse(200, issue(uid, seconds()));
    }
    if (method == u"signInWithPassword"_s) {
        if (std::optional<Response> refusal = credentialsRefusal())
            return *refusal;
        const std::optional<QString> uid = uidOf(email);
        // An unknown address and a wrong password must give the same answer under enumeration
        // protection, so this line and the password check below have to change together.
        if (!uid)
            return identityError(400, enumerationProtection ? u"INVALID_LOGIN_CREDENTIALS"_s : u"EMAIL_NOT_FOUND"_s);
        const Account& account = m_accounts[*uid];
        if (account.password != password)
            return identityError(400, enumerationProtection ? u"INVALID_LOGIN_CREDENTIALS"_s : u"INVALID_PASSWORD"_s);
        // Tested after the password, so only someone who knows the password learns that the
        // account is disabled.
        if (account.disabled)
            return identityError(400, u"USER_DISABLED"_s);
        QJsonObject answer = issue(*uid, seconds());
        answer.insert(u"registered"_s, true);
        return jsonResponse(200, answer);
    }
    if (method == u"sendOobCode"_s) {
        if (body.value(u"requestType"_s).toString() != u"PASSWORD_RESET"_s)
            return violation(request, u"requestType is not PASSWORD_RESET"_s);
        if (email.isEmpty())
            return identityError(400, u"MISSING_EMAIL"_s);
        if (!isEmail(email))
            return identityError(400, u"INVALID_EMAIL"_s);
        const QJsonObject sent{{u"kind"_s, u"identitytoolkit#GetOobConfirmationCodeResponse"_s}, {u"email"_s, email}};
        // The unknown address is not added to the list of reset messages, so a test can tell from
        // resetEmails() what the answer hides.
        if (!uidOf(email))
            // With enumeration protection an unknown address is answered as a known one.
            return enumerationProtection ? jsonResponse(200, sent) : identityError(400, u"EMAIL_NOT_FOUND"_s);
        m_resetEmails.append(email);
        return jsonResponse(200, sent);
    }

    // The calls of a signed-in user.
    if (!body.value(u"idToken"_s).isString())
        return violation(request, u"no idToken in the body"_s);
    QString reason;
    const std::optional<IdToken> s = session(body.value(u"idToken"_s).toString(), &reason);
    if (!s)
        return identityError(400, reason);
    Account& account = m_accounts[s->uid];
    // Measures from the sign-in and not from the token's issue, so refreshing a token does not
    // make an old sign-in recent again.
    const bool recent = seconds() - s->authTime <= kRecentLoginSeconds;
    if (method == u"lookup"_s) {
        const QJsonObject provider{{u"providerId"_s, u"password"_s},
                                   {u"federatedId"_s, account.email},
                                   {u"email"_s, account.email},
                                   {u"rawId"_s, account.email}};
        const QJsonObject user{{u"localId"_s, account.uid},
                               {u"email"_s, account.email},
                               {u"emailVerified"_s, account.emailVerified},
                               {u"providerUserInfo"_s, QJsonArray{provider}},
                               {u"validSince"_s, QString::number(account.validSince)}};
        return jsonResponse(200, {{u"kind"_s, u"identitytoolkit#GetAccountInfoResponse"_s}, {u"users"_s, QJsonArray{user}}});
    }
    if (method == u"update"_s) {
        if (!body.contains(u"password"_s))
            return violation(request, u"an update without a password"_s);
        // A password that is not a string reads as empty and ends here too. The length is checked
        // before the sign-in's age, so a short password with an old sign-in reports WEAK_PASSWORD.
        if (password.size() < 6)
            return identityError(400, u"WEAK_PASSWORD : Password should be at least 6 characters"_s);
        if (!recent)
            return identityError(400, u"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"_s);
        account.password = password;
        // A new password ends the earlier ID tokens; the refresh tokens given before stay valid,
        // as the Authentication emulator keeps them. The answer carries a new session.
        for (IdToken& t : m_idTokens)
            if (t.uid == account.uid)
                t.expired = true;
        // Must come after the loop, which would otherwise expire the token it has just issued.
        QJsonObject answer = issue(account.uid, seconds());
        answer.insert(u"passwordHash"_s, u"UkVEQUNURUQ="_s);
        answer.insert(u"providerUserInfo"_s, QJsonArray{QJsonObject{{u"providerId"_s, u"password"_s}}});
        return jsonResponse(200, answer);
    }
    // delete
    if (!recent)
        return identityError(400, u"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"_s);
    // The reference to the account is dead after this, so the answer must not read from it. The
    // user's tokens and files stay stored; the tokens now fail with USER_NOT_FOUND.
    m_accounts.remove(account.uid);
    return jsonResponse(200, {{u"kind"_s, u"identitytoolkit#DeleteAccountResponse"_s}});
}

// Trades a refresh token for a new ID token. Expiry by age does not apply to refresh tokens here;
// they fail when unknown, when their account is gone or disabled, or when issued before the
// account's lower bound.
FirebaseFake::Response FirebaseFake::token(const Request& request)
{
    if (request.method != "POST")
        return violation(request, u"not a POST"_s);
    if (request.query.queryItemValue(u"key"_s, QUrl::FullyDecoded) != m_options.apiKey)
        return jsonResponse(400, {{u"error"_s, QJsonObject{{u"code"_s, 400},
                                                          {u"message"_s, u"API key not valid. Please pass a valid API key."_s},
                                                          {u"status"_s, u"INVALID_ARGUMENT"_s}}}});
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return violation(request, u"the body is not form-encoded"_s);
    const QUrlQuery form(QString::fromLatin1(request.body));
    if (form.queryItemValue(u"grant_type"_s) != u"refresh_token"_s)
        return identityError(400, u"INVALID_GRANT_TYPE"_s);
    if (!m_failNext.isEmpty())
        return identityError(400, std::exchange(m_failNext, QString()));
    const QString refreshToken = form.queryItemValue(u"refresh_token"_s, QUrl::FullyDecoded);
    if (refreshToken.isEmpty())
        return identityError(400, u"MISSING_REFRESH_TOKEN"_s);
    const auto it = m_refreshTokens.constFind(refreshToken);
    if (it == m_refreshTokens.constEnd())
        return identityError(400, u"INVALID_REFRESH_TOKEN"_s);
    const auto account = m_accounts.constFind(it->uid);
    if (account == m_accounts.constEnd())
        return identityError(400, u"USER_NOT_FOUND"_s);
    if (account->disabled)
        return identityError(400, u"USER_DISABLED"_s);
    if (it->issuedAt < account->validSince)
        return identityError(400, u"TOKEN_EXPIRED"_s);
    // A copy is needed because issue() inserts into the same hash, which can move its entries and
    // leave the iterator invalid.
    const RefreshToken kept = *it;
    const QJsonObject issued = issue(kept.uid, kept.authTime);
    // The refresh token stays what it was.
    m_refreshTokens.remove(issued.value(u"refreshToken"_s).toString());
    // issue() appended the discarded refresh token last, so removing the last entry leaves the
    // list with those really handed out.
    m_issuedRefreshTokens.removeLast();
    return jsonResponse(200, {{u"expires_in"_s, issued.value(u"expiresIn"_s)},
                              {u"token_type"_s, u"Bearer"_s},
                              {u"refresh_token"_s, refreshToken},
                              {u"id_token"_s, issued.value(u"idToken"_s)},
                              {u"user_id"_s, kept.uid},
                              {u"project_id"_s, m_options.projectId}});
}

// An empty rest after the bucket means an upload to the bucket itself; otherwise the rest names
// one object to read, download or remove.
FirebaseFake::Response FirebaseFake::storage(const Request& request)
{
    const auto storageError = [](int status, const QString& message) {
        return jsonResponse(status, {{u"error"_s, QJsonObject{{u"code"_s, status}, {u"message"_s, message}}}});
    };
    const QString bucketPath = u"/v0/b/"_s + m_options.bucket + u"/o"_s;
    // The object's name is one percent-encoded segment of the raw target.
    QByteArray target = request.target;
    // The query has to go first, or its text would be taken for a part of the object's name.
    if (const qsizetype q = target.indexOf('?'); q >= 0)
        target.truncate(q);
    const QByteArray rawBucket = bucketPath.toUtf8();
    if (!target.startsWith(rawBucket))
        return storageError(404, u"Not Found."_s);
    const QByteArray rest = target.mid(rawBucket.size());
    if (request.hasHeader("Authorization") && !request.header("Authorization").startsWith("Firebase "))
        return violation(request, u"the Authorization scheme is not Firebase"_s);
    if (request.query.hasQueryItem(u"key"_s))
        return violation(request, u"the API key does not go to the file storage"_s);
    const std::optional<FakeCaller> caller = verifier()(request.header("Authorization"));
    const bool withAuthorization = request.hasHeader("Authorization");
    // A path that cannot be split into valid segments counts as not allowed, as does a request
    // without a valid caller.
    const auto allowed = [&](const QString& path) {
        const std::optional<QStringList> segments = LocalPaths::segments(path);
        return caller && segments && LocalRules::canAccessFile(caller->uid, *segments);
    };
    // A token that is not valid: 401, as the service asks for credentials; none at all, or a
    // valid one without the right: 403, the rules' refusal.
    const auto refusal = [&]() {
        if (!caller && withAuthorization)
            return storageError(401, u"Invalid authentication credentials."_s);
        return storageError(403, u"Permission denied."_s);
    };

    if (rest.isEmpty()) {
        // Upload: POST <bucket>/o?name=<path>, the bytes as the body.
        if (request.method != "POST")
            return violation(request, u"only POST goes to the bucket itself"_s);
        const QString path = request.query.queryItemValue(u"name"_s, QUrl::FullyDecoded);
        if (path.isEmpty())
            return violation(request, u"an upload without a name"_s);
        if (request.header("Content-Type").isEmpty())
            return violation(request, u"an upload without a Content-Type"_s);
        // The name is judged before the rights, so a malformed path gives 400 whoever asks.
        if (!LocalPaths::segments(path))
            return storageError(400, u"Invalid object name."_s);
        if (!allowed(path))
            return refusal();
        StoredFile& f = m_files[path];
        f.data = request.body;
        f.contentType = QString::fromLatin1(request.header("Content-Type"));
        if (f.token.isEmpty())
            f.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        f.generation = ++m_generation;
    } else if (!rest.startsWith('/') || rest.indexOf('/', 1) >= 0) {
        // The slashes within a name must arrive as %2F: "/users%2Fu1%2Fa.pdf" passes and becomes
        // "users/u1/a.pdf", while a bare second slash ends here.
        return violation(request, u"the object name is not one percent-encoded segment"_s);
    }
    const QString path = rest.isEmpty() ? request.query.queryItemValue(u"name"_s, QUrl::FullyDecoded)
                                        : QUrl::fromPercentEncoding(rest.mid(1));
    const auto metadata = [&](const StoredFile& f) {
        return QJsonObject{{u"name"_s, path},
                           {u"bucket"_s, m_options.bucket},
                           {u"generation"_s, QString::number(f.generation)},
                           {u"metageneration"_s, u"1"_s},
                           {u"contentType"_s, f.contentType},
                           {u"size"_s, QString::number(f.data.size())},
                           {u"md5Hash"_s, QString::fromLatin1(QCryptographicHash::hash(f.data, QCryptographicHash::Md5).toBase64())},
                           {u"contentEncoding"_s, u"identity"_s},
                           {u"storageClass"_s, u"STANDARD"_s},
                           {u"downloadTokens"_s, f.token}};
    };
    if (rest.isEmpty())
        return jsonResponse(200, metadata(m_files[path]));

    const auto it = m_files.constFind(path);
    if (request.method == "GET" && request.query.queryItemValue(u"alt"_s) == u"media"_s) {
        const QString token = request.query.queryItemValue(u"token"_s, QUrl::FullyDecoded);
        // The token counts only on a request without an Authorization header; with both present,
        // the access rules decide and the token is ignored.
        if (!token.isEmpty() && !withAuthorization) {
            // A download address: the token is the right.
            if (it == m_files.constEnd())
                return storageError(404, u"Not Found."_s);
            if (token != it->token)
                return storageError(403, u"Permission denied."_s);
        } else if (!allowed(path)) {
            // The rights come before the existence check, so a caller without access gets the same
            // refusal whether or not the file exists. The metadata and removal calls below keep
            // the same order.
            return refusal();
        } else if (it == m_files.constEnd()) {
            return storageError(404, u"Not Found."_s);
        }
        return Response().withHeader("Content-Type", it->contentType.toLatin1()).withBody(it->data);
    }
    if (request.method != "GET" && request.method != "DELETE")
        return violation(request, u"an object takes GET and DELETE"_s);
    if (!request.query.isEmpty())
        return violation(request, u"an unexpected query"_s);
    if (!allowed(path))
        return refusal();
    if (it == m_files.constEnd())
        return storageError(404, u"Not Found."_s);
    if (request.method == "GET")
        return jsonResponse(200, metadata(*it));
    // This ends the use of the iterator found above, which pointed at the removed entry.
    m_files.remove(path);
    return Response().withStatus(204);
}

// Serves two forms of call: an administrator function named with "Http" takes and returns a bare
// JSON object, while a callable wraps its arguments in "data" and its answer in "result".
FirebaseFake::Response FirebaseFake::functions(const Request& request)
{
    const auto functionError = [](int status, const QString& code, const QString& message) {
        return jsonResponse(status, {{u"error"_s, QJsonObject{{u"status"_s, code}, {u"message"_s, message}}}});
    };
    if (request.method != "POST")
        return violation(request, u"not a POST"_s);
    if (!request.header("Content-Type").startsWith("application/json"))
        return violation(request, u"the body is not declared as JSON"_s);
    if (!request.header("Authorization").startsWith("Bearer "))
        return violation(request, u"no bearer token"_s);
    const std::optional<FakeCaller> caller = verifier()(request.header("Authorization"));
    if (!caller)
        return functionError(401, u"UNAUTHENTICATED"_s, u"The ID token is not accepted."_s);
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return violation(request, u"the body is not a JSON object"_s);

    // The path starts with a slash, so section 0 is empty, 1 is the project, 2 the region and 3
    // the endpoint.
    const QString endpoint = request.path.section(u'/', 3);
    static const QStringList admin{u"adminGetUserAdminRole"_s, u"adminSetUserAdminRole"_s, u"adminDeleteUser"_s};
    // The suffix alone is not enough: "adminDeleteUserHttp" becomes "adminDeleteUser" and is
    // direct, while "echoHttp" is not in the list and ends as 404.
    const bool direct = endpoint.endsWith(u"Http"_s) && admin.contains(endpoint.chopped(4));
    const QString name = direct ? endpoint.chopped(4) : endpoint;
    if (!direct && !admin.contains(name) && name != u"echo"_s)
        return functionError(404, u"NOT_FOUND"_s, u"No function at "_s + endpoint);
    if (!direct && !document.object().contains(u"data"_s))
        return violation(request, u"a callable body without \"data\""_s);
    const QJsonObject arguments = direct ? document.object() : document.object().value(u"data"_s).toObject();
    const auto answer = [&](const QJsonValue& result) {
        return jsonResponse(200, direct ? result.toObject() : QJsonObject{{u"result"_s, result}});
    };
    if (name == u"echo"_s)
        return answer(QJsonObject{{u"uid"_s, caller->uid}, {u"arguments"_s, arguments}});
    // echo has already returned, so what arrives here without the suffix is an administrator name
    // called as a callable, and it is answered as not found.
    if (!direct)
        return functionError(404, u"NOT_FOUND"_s, u"No function at "_s + endpoint);

    const QString uid = arguments.value(u"uid"_s).toString();
    if (uid.isEmpty())
        return functionError(400, u"INVALID_ARGUMENT"_s, u"The argument \"uid\" must be a user id"_s);
    const QJsonValue value = arguments.value(u"value"_s);
    if (!caller->admin) {
        const QString configured = Settings::value(u"admin_email"_s).trimmed().toLower();
        // The one way in without the right: a caller may grant it to their own account when its
        // e-mail is verified and equals the configured one, ignoring case. An empty setting
        // matches nobody, and the value must be true, so this path cannot take the right away.
        const bool selfGrant = name == u"adminSetUserAdminRole"_s && uid == caller->uid && value == QJsonValue(true)
                               && !configured.isEmpty() && caller->email.toLower() == configured
                               && m_accounts.value(uid).emailVerified;
        if (!selfGrant)
            return functionError(403, u"PERMISSION_DENIED"_s, u"The caller is not an administrator."_s);
    }
    // Comes after the permission check, so a caller who is not an administrator cannot learn which
    // uids exist.
    if (!m_accounts.contains(uid))
        return functionError(404, u"NOT_FOUND"_s, u"There is no user record corresponding to the provided identifier."_s);
    // Reads the account and not the caller's token, so it shows a role change at once, even before
    // the user has a new ID token.
    if (name == u"adminGetUserAdminRole"_s)
        return answer(QJsonObject{{u"isAdmin"_s, m_accounts.value(uid).admin}});
    if (name == u"adminSetUserAdminRole"_s) {
        if (!value.isBool())
            return functionError(400, u"INVALID_ARGUMENT"_s, u"The argument \"value\" must be a boolean"_s);
        m_accounts[uid].admin = value.toBool();
        return answer(QJsonObject{{u"uid"_s, uid}, {u"isAdmin"_s, value.toBool()}});
    }
    if (uid == caller->uid)
        return functionError(400, u"FAILED_PRECONDITION"_s, u"An administrator cannot delete their own account here."_s);
    m_accounts.remove(uid);
    // keys() returns a separate list, so files can be removed while the loop runs. The uid is
    // looked for in the second segment: "users/u1/dossiers/x.pdf" goes when u1 is deleted, and so
    // does "user_avatars/u1/avatar.jpg".
    for (const QString& path : m_files.keys()) {
        const QStringList segments = path.split(u'/');
        if (segments.size() >= 2 && segments.at(1) == uid)
            m_files.remove(path);
    }
    return answer(QJsonObject{{u"uid"_s, uid}});
}
