/*
 * Keeps the password accounts and the one signed-in session on top of LocalStore. The session
 * lives twice: in m_session, which also holds the ID token, and under two meta keys of the store,
 * from which the constructor restores it. The asynchronous calls go through operation(); those
 * that take a password wait for a worker thread to hash or verify it. Where a call changes both
 * copies of the session, the store goes first, then m_session, then the signals. The session can
 * change during a wait, so reauthenticate and updatePassword copy the user id before it and
 * compare it afterwards.
 */
#include "LocalAuth.h"

#include "cloud/AuthErrors.h"
#include "core/Logging.h"
#include "LocalCrypto.h"
#include "LocalOperation.h"
#include "LocalStore.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
// startSession writes both keys and reauthenticate renews only the time. The ID token is not saved
// with them.
const QString kSessionUid = u"session_uid"_s;
const QString kSessionAuthTime = u"session_auth_time"_s;

AuthError closed()
{
    return AuthError(u"internal-error"_s, u"The local cloud was closed."_s);
}
// The answer when the stored hash fails LocalCrypto::isPasswordHash, so that damaged data is not
// reported as a wrong password.
AuthError unreadableCredential()
{
    return AuthError(u"internal-error"_s, u"The stored credential of this account cannot be read."_s);
}

// Busy: the client's "network" failure (worth retrying); the rest is internal.
AuthError fromStore(const StoreError& e)
{
    if (e.code() == u"unavailable"_s)
        return AuthError(u"network-request-failed"_s, e.message());
    if (e.code() == u"not-found"_s)
        return AuthErrors::of(u"user-not-found");
    return AuthError(u"internal-error"_s, e.message());
}

bool isEmail(const QString& email)
{
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return pattern.match(email).hasMatch();
}

QString resetMessage(const QString& to, const QString& code, const QDateTime& now)
{
    // The C locale keeps the day and month names English on every system, and the conversion to
    // UTC is what makes the fixed +0000 true.
    const QString date = QLocale::c().toString(now.toUTC(), u"ddd, dd MMM yyyy HH:mm:ss"_s) + u" +0000"_s;
    return u"From: Skyvane <noreply@skyvane.local>\r\n"_s
           u"To: "_s + to + u"\r\n"_s
           u"Date: "_s + date + u"\r\n"_s
           u"Subject: Reset your password for Skyvane\r\n"_s
           u"MIME-Version: 1.0\r\n"_s
           u"Content-Type: text/plain; charset=UTF-8\r\n"_s
           u"\r\n"_s
           u"Hello,\r\n\r\n"_s
           u"Use this code to reset your Skyvane password for your "_s + to + u" account:\r\n\r\n"_s
           u"    "_s + code + u"\r\n\r\n"_s
           u"The code works only for this account.\r\n"_s
           u"If you didn't ask to reset your password, you can ignore this message.\r\n\r\n"_s
           u"Thanks,\r\n"_s
           u"Your Skyvane team\r\n"_s;
}
} // namespace

// An empty `now` falls back to the system clock. Restoring here emits no signal, so the owner
// learns of a restored user from currentUser().
LocalAuth::LocalAuth(std::shared_ptr<LocalStore> store, std::function<QDateTime()> now)
    : m_store(std::move(store)), m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
    restoreSession();
}

void LocalAuth::restoreSession()
{
    try {
        const std::optional<QString> uid = m_store->meta(kSessionUid);
        if (!uid)
            return;
        const std::optional<LocalStore::Account> account = m_store->account(*uid);
        // The account was deleted while its session was still saved. Both keys go in one
        // transaction and the object starts signed out.
        if (!account) {
            LocalStore::Transaction t(*m_store);
            m_store->removeMeta(kSessionUid);
            m_store->removeMeta(kSessionAuthTime);
            t.commit();
            return;
        }
        // A missing or unreadable time becomes 0, that is 1970: the user stays signed in, but
        // requireRecentLogin refuses until the next sign-in or re-authentication. The token is new
        // on each start, so one from an earlier run no longer matches in holdsToken.
        const qint64 authTime = m_store->meta(kSessionAuthTime).value_or(QString()).toLongLong();
        m_session = Session{account->uid, account->email, QDateTime::fromMSecsSinceEpoch(authTime, Qt::UTC),
                            LocalCrypto::randomToken()};
    } catch (const StoreError& e) {
        // A store that cannot be read does not stop construction; the object just starts signed
        // out.
        qCWarning(lcCloud, "The signed-in session cannot be read: %s", qPrintable(e.message()));
    }
}

void LocalAuth::startSession(const QString& uid, const QString& email)
{
    const QDateTime now = m_now();
    // The store is written first: if it throws, m_session keeps its old value and no signal is
    // sent.
    LocalStore::Transaction t(*m_store);
    m_store->setMeta(kSessionUid, uid);
    m_store->setMeta(kSessionAuthTime, QString::number(now.toMSecsSinceEpoch()));
    t.commit();
    m_session = Session{uid, email, now, LocalCrypto::randomToken()};
    emit authStateChanged();
    emit idTokenChanged();
}

void LocalAuth::endSession()
{
    LocalStore::Transaction t(*m_store);
    m_store->removeMeta(kSessionUid);
    m_store->removeMeta(kSessionAuthTime);
    t.commit();
    // Cleared before the signals, so that a directly connected slot already sees nobody signed in.
    m_session.reset();
    emit authStateChanged();
    emit idTokenChanged();
}

// The reference points into m_session and dies with it. Copy what is needed before a co_await or
// before ending the session.
const LocalAuth::Session& LocalAuth::requireSession() const
{
    if (!m_session)
        throw AuthErrors::of(u"no-current-user");
    return *m_session;
}

// Reads m_session unchecked, so requireSession() must have succeeded first. Whole seconds count:
// at 300 the login is still recent, at 301 it is refused.
void LocalAuth::requireRecentLogin() const
{
    if (m_session->authTime.secsTo(m_now()) > kRecentLoginSeconds)
        throw AuthErrors::of(u"requires-recent-login");
}

std::optional<CloudUser> LocalAuth::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return CloudUser{m_session->uid, m_session->email, {u"password"_s}};
}

// Each asynchronous call starts from here, which gives them all the same translation of StoreError
// (fromStore) and the same error for a closed cloud.
LocalOperation<AuthError> LocalAuth::operation()
{
    return LocalOperation<AuthError>(m_store, this, fromStore).ownedBy(this, closed);
}

// Refuses in a fixed order, the cheap checks before the costly hash. The account is a copy, so it
// stays valid across the wait, but the session may have changed by then and callers that depend on
// it must look again.
QCoro::Task<LocalAuth::Account> LocalAuth::checkPassword(LocalOperation<AuthError> op, QString email, QString password)
{
    if (!isEmail(email))
        throw AuthErrors::of(u"invalid-email");
    if (password.isEmpty())
        throw AuthErrors::of(u"invalid-credential");
    const std::optional<LocalStore::Account> account = m_store->accountByEmail(email);
    if (!account)
        throw AuthErrors::of(u"user-not-found");
    if (!LocalCrypto::isPasswordHash(account->passwordHash))
        throw unreadableCredential();
    const bool ok = co_await op.live(LocalCrypto::verifyPassword(account->passwordHash, password));
    if (!ok)
        throw AuthErrors::of(u"wrong-password");
    // The address as stored, not as typed; signIn puts it into the session.
    co_return Account{account->uid, account->email};
}

QCoro::Task<CloudUser> LocalAuth::signIn(QString email, QString password)
{
    return operation().run([this, email, password](LocalOperation<AuthError> op) -> QCoro::Task<CloudUser> {
        const Account account = co_await checkPassword(op, email, password);
        startSession(account.uid, account.email);
        co_return *currentUser();
    });
}

QCoro::Task<CloudUser> LocalAuth::createUser(QString email, QString password)
{
    return operation().run([this, email, password](LocalOperation<AuthError> op) -> QCoro::Task<CloudUser> {
        if (!isEmail(email))
            throw AuthErrors::of(u"invalid-email");
        // size() counts UTF-16 units, so a character outside the basic plane counts as two.
        if (password.size() < 6)
            throw AuthErrors::of(u"weak-password");
        const AuthError inUse = AuthErrors::of(u"email-already-in-use");
        // Asked early to spare the hashing for an address already taken. The address can still be
        // taken during the wait below, which is why a false from insertAccount gives the same
        // error.
        if (m_store->accountByEmail(email))
            throw inUse;
        const QString hash = co_await op.live(LocalCrypto::hashPassword(password));
        if (hash.isEmpty())
            throw AuthError(u"internal-error"_s, u"The password could not be hashed."_s);
        LocalStore::Account account{LocalCrypto::randomId(28), email, hash};
        if (!m_store->insertAccount(account))
            throw inUse;
        startSession(account.uid, account.email);
        co_return *currentUser();
    });
}

QCoro::Task<> LocalAuth::signOut()
{
    return operation().run([this](LocalOperation<AuthError>) {
        // Signing out with nobody signed in succeeds and emits nothing.
        if (m_session)
            endSession();
    });
}

QCoro::Task<> LocalAuth::sendPasswordResetEmail(QString email)
{
    return operation().run([this, email](LocalOperation<AuthError>) {
        if (!isEmail(email))
            throw AuthErrors::of(u"invalid-email");
        const std::optional<LocalStore::Account> account = m_store->accountByEmail(email);
        // As the real service under e-mail enumeration protection: an unknown address is
        // answered like a known one, and nothing is sent.
        if (!account)
            return;
        const QString code = LocalCrypto::randomId(16);
        // The store receives only the digest; the code itself is written nowhere but in the
        // message.
        m_store->addResetCode(account->uid, LocalCrypto::digest(code));

        const QDateTime now = m_now();
        const QString folder = m_store->outboxFolder();
        // The UTC time to the millisecond makes the names sort by age, and the random part keeps
        // two messages of the same millisecond apart.
        const QString name = u"password-reset-"_s + now.toUTC().toString(u"yyyyMMdd-HHmmsszzz"_s) + u"-"_s
                             + LocalCrypto::randomId(6) + u".eml"_s;
        // The message carries the reset code: the folder and the file are the user's alone.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QSaveFile file(folder + u"/"_s + name);
        const QByteArray message = resetMessage(account->email, code, now).toUtf8();
        // The order matters: the folder must exist and be restricted before the file is opened in
        // it. QSaveFile puts the file under its final name only at commit(), so a failed write
        // leaves no partial message there. ExeOwner is needed for the owner to enter the folder.
        if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner)
            || !file.open(QIODevice::WriteOnly) || file.write(message) != message.size() || !file.commit()
            || !QFile::setPermissions(file.fileName(), ownerOnly))
            throw AuthError(u"internal-error"_s,
                            u"The password-reset message cannot be written to "_s + folder + u": "_s + file.errorString());
        qCInfo(lcCloud, "Password-reset message left in %s", qPrintable(folder));
    });
}

QCoro::Task<> LocalAuth::reauthenticate(QString email, QString password)
{
    return operation().run([this, email, password](LocalOperation<AuthError> op) -> QCoro::Task<> {
        const QString uid = requireSession().uid;
        const Account account = co_await checkPassword(op, email, password);
        // The user may have signed out, or another may have signed in, during the password check.
        // Without this test the new login time could go to the wrong session.
        if (!m_session || m_session->uid != uid)
            throw AuthErrors::of(u"no-current-user");
        // The password was right, but for another account than the signed-in one.
        if (account.uid != uid)
            throw AuthErrors::of(u"user-mismatch");
        // The same user stays signed in, so only the login time and the token change and
        // authStateChanged is not emitted.
        const QDateTime now = m_now();
        m_store->setMeta(kSessionAuthTime, QString::number(now.toMSecsSinceEpoch()));
        m_session->authTime = now;
        m_session->token = LocalCrypto::randomToken();
        emit idTokenChanged();
    });
}

QCoro::Task<> LocalAuth::updatePassword(QString newPassword)
{
    return operation().run([this, newPassword](LocalOperation<AuthError> op) -> QCoro::Task<> {
        const QString uid = requireSession().uid;
        if (newPassword.size() < 6)
            throw AuthErrors::of(u"weak-password");
        // Judged before the hashing, so the time spent on the hash does not count against the
        // user.
        requireRecentLogin();
        const QString hash = co_await op.live(LocalCrypto::hashPassword(newPassword));
        if (hash.isEmpty())
            throw AuthError(u"internal-error"_s, u"The password could not be hashed."_s);
        m_store->setPasswordHash(uid, hash);
        // The hash belongs to the uid copied before the wait; the token is renewed only if that
        // user is still signed in.
        if (m_session && m_session->uid == uid) {
            m_session->token = LocalCrypto::randomToken();
            emit idTokenChanged();
        }
    });
}

QCoro::Task<> LocalAuth::deleteUser()
{
    return operation().run([this](LocalOperation<AuthError>) {
        const QString uid = requireSession().uid;
        requireRecentLogin();
        // The account and the saved session go in one commit, so a restart does not find one
        // without the other.
        LocalStore::Transaction t(*m_store);
        const bool existed = m_store->removeAccount(uid);
        m_store->removeMeta(kSessionUid);
        m_store->removeMeta(kSessionAuthTime);
        t.commit();
        // Its reset codes went with the login; the messages that carry them go too.
        m_store->removeOutboxMessagesTo(m_session->email);
        // Not earlier, because the outbox clean-up above still needs the session's address.
        m_session.reset();
        emit authStateChanged();
        emit idTokenChanged();
        // Thrown last: even when the account was already gone, the session has ended and the
        // signals have been sent.
        if (!existed)
            throw AuthErrors::of(u"user-not-found");
    });
}

QCoro::Task<QString> LocalAuth::idToken(bool forceRefresh)
{
    return operation().run([this, forceRefresh](LocalOperation<AuthError>) {
        const QString uid = requireSession().uid;
        // Without forceRefresh the current token is returned and the store is not asked. A forced
        // refresh also notices a deleted account and ends its session.
        if (forceRefresh) {
            if (!m_store->account(uid)) {
                endSession();
                throw AuthErrors::of(u"user-token-expired");
            }
            m_session->token = LocalCrypto::randomToken();
            emit idTokenChanged();
        }
        return m_session->token;
    });
}

QCoro::Task<QJsonObject> LocalAuth::idTokenClaims()
{
    return operation().run([this](LocalOperation<AuthError>) {
        const Session& session = requireSession();
        QJsonObject claims{{u"user_id"_s, session.uid}, {u"email"_s, session.email}};
        QJsonValue roles;
        try {
            if (const std::optional<QJsonObject> doc = m_store->document(u"users/"_s + session.uid))
                roles = doc->value(u"roles"_s);
        } catch (const StoreError& e) {
            // A busy store is passed on, so that an administrator is not briefly reported as an
            // ordinary user. After other store errors the claims go out without roles.
            if (e.code() == u"unavailable"_s)
                throw;
        }
        // Only the JSON value true counts: "true" as text or the number 1 gives false.
        claims.insert(u"admin"_s, roles.isObject() && roles.toObject().value(u"admin"_s) == QJsonValue(true));
        if (roles.isObject())
            claims.insert(u"roles"_s, roles);
        return claims;
    });
}

// Runs at once in the caller's stack, not as an operation. Unlike endSession it ends the session
// in memory even when the store fails; keys left behind are dropped by restoreSession, which finds
// no account for them.
void LocalAuth::accountRemoved(const QString& uid)
{
    if (!m_session || m_session->uid != uid)
        return;
    try {
        LocalStore::Transaction t(*m_store);
        m_store->removeMeta(kSessionUid);
        m_store->removeMeta(kSessionAuthTime);
        t.commit();
    } catch (const StoreError& e) {
        qCWarning(lcCloud, "The ended session cannot be cleared: %s", qPrintable(e.message()));
    }
    m_session.reset();
    emit authStateChanged();
    emit idTokenChanged();
}
