// Accounts of the local cloud: sign-up, sign-in, errors, the kept session, hashing, reset mail.
#include "AuthErrorCases.h"
#include "AwaitTask.h"
#include "cloud/local/LocalCloud.h"
#include "cloud/local/LocalCloudAdmin.h"
#include "cloud/local/LocalStore.h"
#include "cloud/local/LocalCrypto.h"
#include "CloudErrorCode.h"
#include "core/AppException.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QEventLoop>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace {
// A direct connection to the database file, as an outside tool would open it.
class RawDatabase {
public:
    // Qt keeps connections in a registry by name, and adding a name twice replaces the first
    // connection. The counter gives each object its own, so several can be open beside the cloud's
    // connection.
    explicit RawDatabase(const QString& file) : m_name(u"raw-"_s + QString::number(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }
    // Qt expects no handle or query to be in use when a connection is removed. That is why the
    // class stores only the name and fetches a handle for the length of one call.
    ~RawDatabase() { QSqlDatabase::removeDatabase(m_name); }
    // Gives the first row of the result, with the values bound to the question marks in order.
    QVariantList row(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        // A failed statement and a result without rows both give an empty list. Callers that take
        // value(0) of it get an invalid variant, which reads as an empty text or 0.
        if (!q.exec() || !q.next())
            return {};
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row.append(q.value(i));
        return row;
    }
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    }
    // Closes the file but leaves the connection registered until the destructor. A later row()
    // would open it again, since QSqlDatabase::database() opens a closed connection by default.
    void close() { QSqlDatabase::database(m_name).close(); }

private:
    QString m_name;
    static inline int s_count = 0;
};
} // namespace

// Each test works in a folder of its own below one temporary directory, so accounts, sessions and
// messages do not carry over between tests. The clock and the hash cost are shared by all of them,
// and a test that changes either has to put it back.
class LocalAuthTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts up for each folder handed out, which also keeps the rows of a data-driven test apart.
    int m_folders = 0;
    // The time that the clouds opened here see. It stands still unless a test moves it, so time
    // limits can be tested without waiting.
    QDateTime m_now = QDateTime::currentDateTimeUtc();

    // A fresh cloud folder <dir>/<n>/cloud, so that its outbox is <dir>/<n>/outbox.
    QString freshFolder() { return m_dir.filePath(QString::number(++m_folders) + u"/cloud"_s); }
    std::unique_ptr<CloudBackend> open(const QString& folder)
    {
        // The clock reads m_now at each call and does not copy it, so moving m_now affects a cloud
        // that is already open. It captures this test object, which outlives the clouds it opens.
        return createLocalCloud(folder, {[this] { return m_now; }});
    }
    static QStringList outbox(const QString& folder)
    {
        QStringList files;
        // Lists the files directly in the folder, in no particular order. A folder that does not
        // exist yet gives an empty list, which is what the tests for "nothing sent" look for. The
        // paths keep their "..", so they need cleaning before a comparison.
        QDirIterator it(folder + u"/../outbox"_s, QDir::Files);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }

private slots:
    // Hashes cost nothing here, but where their cost is checked.
    void initTestCase() { LocalCrypto::setHashCost(LocalCrypto::HashCost::LeastForTests); }

    void signUpSignInSignOut()
    {
        auto cloud = open(freshFolder());
        CloudAuth* auth = cloud->auth();
        QVERIFY(!auth->currentUser());
        int stateChanges = 0;
        int tokenChanges = 0;
        std::optional<CloudUser> seen;
        // The user is read inside the signal handler, which shows whether the session was already
        // updated when the signal went out, not merely afterwards.
        connect(auth, &CloudAuth::authStateChanged, this, [&] {
            ++stateChanges;
            seen = auth->currentUser();
        });
        connect(auth, &CloudAuth::idTokenChanged, this, [&] { ++tokenChanges; });

        // The task is kept in a variable so that the test can look at the counters before any
        // waiting begins. Listeners can thus still be connected, or the call finish its own setup,
        // before a signal arrives.
        QCoro::Task<CloudUser> creating = auth->createUser(u"Alice.Martin@Example.com"_s, u"secret1"_s);
        QCOMPARE(stateChanges, 0);  // nothing happens inside the call
        // A task has a single owner, so it is moved into the wait.
        const CloudUser created = awaitTask(std::move(creating));
        QCOMPARE(created.uid.size(), 28);
        QVERIFY(QRegularExpression(u"^[A-Za-z0-9]{28}$"_s).match(created.uid).hasMatch());
        QCOMPARE(created.email, u"Alice.Martin@Example.com"_s);
        QCOMPARE(created.providers, QStringList{u"password"_s});
        // Emitted before the call returned, with the new user already current.
        QCOMPARE(stateChanges, 1);
        QCOMPARE(tokenChanges, 1);
        QVERIFY(seen && seen->uid == created.uid);

        awaitTask(auth->signOut());
        QVERIFY(!auth->currentUser());
        QCOMPARE(stateChanges, 2);
        QVERIFY(!seen);
        awaitTask(auth->signOut());  // nobody to sign out: no change
        QCOMPARE(stateChanges, 2);

        // E-mails compare case-insensitively and keep the form given at sign-up.
        const CloudUser signedIn = awaitTask(auth->signIn(u"alice.martin@EXAMPLE.com"_s, u"secret1"_s));
        QCOMPARE(signedIn.uid, created.uid);
        QCOMPARE(auth->currentUser()->email, u"Alice.Martin@Example.com"_s);
        QCOMPARE(stateChanges, 3);

        // Creating an account while another is signed in switches straight to the new user. The
        // counter goes from 3 to 4, not 5: there is no signed-out state in between.
        const CloudUser other = awaitTask(auth->createUser(u"bob@example.com"_s, u"secret2"_s));
        QVERIFY(other.uid != created.uid);
        QCOMPARE(auth->currentUser()->uid, other.uid);
        QCOMPARE(stateChanges, 4);
    }

    void errorCodes_data()
    {
        addAuthErrorCases(true);
    }
    // Each row starts from the same state: Bob and Alice exist and nobody is signed in, unless the
    // row names a user.
    void errorCodes()
    {
        QFETCH(QString, signedInAs);
        QFETCH(QString, action);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        const QString folder = freshFolder();
        auto cloud = open(folder);
        CloudAuth* auth = cloud->auth();
        awaitTask(auth->createUser(u"bob@example.com"_s, u"secret2"_s));
        awaitTask(auth->createUser(u"alice@example.com"_s, u"secret1"_s));
        awaitTask(auth->signOut());
        // The password used here is Alice's, so a row that starts signed in has to name her
        // address. An empty name means signed out.
        if (!signedInAs.isEmpty())
            awaitTask(auth->signIn(signedInAs, u"secret1"_s));
        // Taken after the setup and before the action, so the comparison below covers the action
        // alone.
        const std::optional<CloudUser> before = auth->currentUser();

        const AuthError got = authRefusal([&] { runAuthCase(*auth, action, email, password); });
        QCOMPARE(got.code(), code);
        QCOMPARE(got.message(), authCaseMessage(code));
        if (code != u"ok"_s) {
            // A refusal changes nobody's session and sends nothing.
            QCOMPARE(auth->currentUser().has_value(), before.has_value());
            // The check above has already established that both sides have a user or neither does,
            // so reading the current one here is valid.
            if (before)
                QCOMPARE(auth->currentUser()->uid, before->uid);
            QVERIFY(outbox(folder).isEmpty());
        }
    }

    // The rows lie on both sides of the age limit for a sign-in: 4 minutes is still recent, 6 is
    // not. The third row shows that signing in again restarts the count.
    void sensitiveOperationsNeedARecentSignIn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<bool>("reauthenticate");
        QTest::addColumn<QString>("code");
        for (const QString& action : {u"deleteUser"_s, u"updatePassword"_s}) {
            const QByteArray a = action.toUtf8();
            QTest::newRow(a + ", 4 minutes later") << action << 4 << false << "ok";
            QTest::newRow(a + ", 6 minutes later") << action << 6 << false << "requires-recent-login";
            QTest::newRow(a + ", 6 minutes later, re-authenticated") << action << 6 << true << "ok";
        }
    }
    void sensitiveOperationsNeedARecentSignIn()
    {
        QFETCH(QString, action);
        QFETCH(int, minutesLater);
        QFETCH(bool, reauthenticate);
        QFETCH(QString, code);
        // The clock is shared with the later rows and tests, so its value is kept to be restored.
        const QDateTime start = m_now;
        auto cloud = open(freshFolder());
        CloudAuth* auth = cloud->auth();
        const CloudUser user = awaitTask(auth->createUser(u"pilot@example.com"_s, u"secret1"_s));
        // The account was created at the start time, which counts as its sign-in. Six minutes
        // later means 360 seconds on the clock, with no waiting.
        m_now = start.addSecs(minutesLater * 60);
        // This has to come after the clock has moved. Re-authenticating before it would record the
        // old time and change nothing.
        if (reauthenticate)
            awaitTask(auth->reauthenticate(u"pilot@example.com"_s, u"secret1"_s));
        // The code is only stored here and compared later. It reads "ok" when nothing is thrown.
        const QString got = errorCode<AuthError>([&] {
            if (action == u"deleteUser"_s)
                awaitTask(auth->deleteUser());
            else
                awaitTask(auth->updatePassword(u"newsecret"_s));
        });
        // Put back before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the clock ahead for the rows that follow.
        m_now = start;
        QCOMPARE(got, code);
        if (action == u"deleteUser"_s) {
            QCOMPARE(!auth->currentUser(), code == u"ok"_s);
            // The returned code alone does not prove the effect. A deleted account is no longer
            // found, and one whose deletion was refused must still accept its password.
            QCOMPARE(errorCode<AuthError>([&] { awaitTask(auth->signIn(u"pilot@example.com"_s, u"secret1"_s)); }),
                     code == u"ok"_s ? u"user-not-found"_s : u"ok"_s);
        } else {
            // Signs out so that the session kept from before cannot hide a failed sign-in below.
            awaitTask(auth->signOut());
            // Exactly one of the two passwords may work: the new one after a success, the old one
            // after a refusal. A partial change would let both or neither in.
            QCOMPARE(errorCode<AuthError>([&] { awaitTask(auth->signIn(u"pilot@example.com"_s, u"newsecret"_s)); }),
                     code == u"ok"_s ? u"ok"_s : u"wrong-password"_s);
            QCOMPARE(errorCode<AuthError>([&] { awaitTask(auth->signIn(u"pilot@example.com"_s, u"secret1"_s)); }),
                     code == u"ok"_s ? u"wrong-password"_s : u"ok"_s);
            // One of the two sign-ins succeeded in either case, and a refused one leaves the
            // session alone, so a user is present. The same uid shows that the password change
            // kept the account.
            QCOMPARE(auth->currentUser()->uid, user.uid);
        }
    }

    // Each block stands for one run of the program. The cloud is destroyed at its end, so the next
    // one can know only what is on disk.
    void sessionSurvivesARestart()
    {
        const QString folder = freshFolder();
        QString uid;
        QString token;
        {
            auto cloud = open(folder);
            uid = awaitTask(cloud->auth()->createUser(u"Pilot@Example.com"_s, u"secret1"_s)).uid;
            token = awaitTask(cloud->auth()->idToken(false));
        }
        {
            auto cloud = open(folder);
            const std::optional<CloudUser> user = cloud->auth()->currentUser();
            QVERIFY(user);
            QCOMPARE(user->uid, uid);
            QCOMPARE(user->email, u"Pilot@Example.com"_s);
            QCOMPARE(user->providers, QStringList{u"password"_s});
            const QString again = awaitTask(cloud->auth()->idToken(false));
            QVERIFY(!again.isEmpty());
            QVERIFY(again != token);  // tokens live in memory only
            // The sign-in time survives too: a deletion 6 minutes after it still needs a new one.
            m_now = m_now.addSecs(6 * 60);
            // The code is stored and the clock set back before the comparison, so that a failure
            // here does not shift the time for later tests.
            const QString code = errorCode<AuthError>([&] { awaitTask(cloud->auth()->deleteUser()); });
            m_now = m_now.addSecs(-6 * 60);
            QCOMPARE(code, u"requires-recent-login"_s);
            awaitTask(cloud->auth()->signOut());
        }
        {
            // Signing out must be kept on disk too. If it only cleared the memory, the user would
            // be back after this third start.
            auto cloud = open(folder);
            QVERIFY(!cloud->auth()->currentUser());
        }
    }

    void passwordsAreStoredAsArgon2idHashes()
    {
        LocalCrypto::setHashCost(LocalCrypto::HashCost::Interactive);  // the program's own
        // The cost is a global setting. The guard restores the cheap one on every way out,
        // including the early return of a failed check, which would otherwise slow down all later
        // tests.
        const auto least = qScopeGuard([] { LocalCrypto::setHashCost(LocalCrypto::HashCost::LeastForTests); });
        const QString folder = freshFolder();
        auto cloud = open(folder);
        // The accented letter takes two bytes in UTF-8. It makes the test depend on the encoding
        // that is hashed: Latin-1 bytes would not verify below.
        const QString password = u"Mot de passe é1"_s;
        const CloudUser a = awaitTask(cloud->auth()->createUser(u"a@example.com"_s, password));
        const CloudUser b = awaitTask(cloud->auth()->createUser(u"b@example.com"_s, password));
        RawDatabase raw(folder + u"/cloud.db"_s);
        // Read over a second connection while the cloud is still open, so this is what has really
        // been written and not what the cloud remembers.
        const QString hashA = raw.row(u"SELECT password_hash FROM accounts WHERE uid = ?"_s, {a.uid}).value(0).toString();
        const QString hashB = raw.row(u"SELECT password_hash FROM accounts WHERE uid = ?"_s, {b.uid}).value(0).toString();
        QVERIFY2(hashA.startsWith(u"$argon2id$"_s), qPrintable(hashA));
        QVERIFY(!hashA.contains(password));
        // Both accounts have the same password. Equal hashes would show anyone reading the table
        // that they share it.
        QVERIFY(hashA != hashB);  // salted
        const QByteArray secret = password.toUtf8();
        // libsodium itself checks the stored text and returns 0 for a match. This shows that it is
        // a complete hash string, with its salt and parameters inside.
        QCOMPARE(crypto_pwhash_str_verify(hashA.toLatin1().constData(), secret.constData(), quint64(secret.size())), 0);
        // Returns 0 only if the hash was made with these two limits. It would catch the cheap test
        // setting having been used here.
        QCOMPARE(crypto_pwhash_str_needs_rehash(hashA.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
        // The second connection is no longer needed, and closing it lets go of the file before its
        // bytes are read directly.
        raw.close();

        // Nothing secret in the database file: neither the password nor the token.
        const QString token = awaitTask(cloud->auth()->idToken(false));
        QFile file(folder + u"/cloud.db"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole file is searched as raw bytes, so a secret would be found in any table or
        // column, whatever its name.
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains(secret));
        QVERIFY(!bytes.contains(token.toLatin1()));
        // Nobody else on the machine reads the hashes.
        const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther;
        // Keeps only the bits for group and others and expects none of them. The owner's bits are
        // masked out and may be anything.
        QCOMPARE(QFileInfo(folder + u"/cloud.db"_s).permissions() & others, QFile::Permissions());
        // For a folder the execute bit grants entry, so it is checked here as well.
        QCOMPARE(QFileInfo(folder).permissions() & (others | QFileDevice::ExeGroup | QFileDevice::ExeOther), QFile::Permissions());
    }

    void hashingLeavesTheEventLoopRunning()
    {
        auto cloud = open(freshFolder());
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        // A timer of 0 fires on each turn of the event loop. If hashing blocked this thread from
        // start to end, the account would be ready without a single tick.
        timer.start(0);
        awaitTask(cloud->auth()->createUser(u"a@example.com"_s, u"secret1"_s));
        QVERIFY(ticks > 0);
    }

    void passwordResetLeavesAMessageInTheOutbox()
    {
        const QString folder = freshFolder();
        auto cloud = open(folder);
        const CloudUser alice = awaitTask(cloud->auth()->createUser(u"Alice@Example.com"_s, u"secret1"_s));
        awaitTask(cloud->auth()->createUser(u"bob@example.com"_s, u"secret2"_s));
        // A reset is asked for by someone who cannot sign in, so it has to work without a session.
        awaitTask(cloud->auth()->signOut());

        awaitTask(cloud->auth()->sendPasswordResetEmail(u"alice@example.com"_s));
        // A second request adds a message with a code of its own and does not replace the first,
        // as the count of 2 and the comparison of the codes at the end require.
        awaitTask(cloud->auth()->sendPasswordResetEmail(u"alice@example.com"_s));
        const QStringList files = outbox(folder);
        QCOMPARE(files.size(), 2);
        // absolutePath() resolves the "..", so the other side is cleaned as well before the two
        // are compared.
        QVERIFY(QFileInfo(files.first()).absolutePath() == QDir::cleanPath(folder + u"/../outbox"_s));
        // The messages hold reset codes: nobody else on the machine reads them.
        const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(folder + u"/../outbox"_s).permissions() & others, QFile::Permissions());
        for (const QString& path : files)
            QCOMPARE(QFileInfo(path).permissions() & others, QFile::Permissions());

        RawDatabase raw(folder + u"/cloud.db"_s);
        QStringList codes;
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // The line breaks on both sides make sure that this is a whole header line. The
            // address was typed in small letters, but the message uses the form given at sign-up.
            QVERIFY(text.contains(u"\r\nTo: Alice@Example.com\r\n"_s));
            QVERIFY(text.startsWith(u"From: "_s));
            QVERIFY(text.contains(u"\r\nSubject: Reset your password for Skyvane\r\n"_s));
            // The code stands alone on a line, indented by four spaces: 16 letters or digits.
            // Matching the whole line avoids picking up a long word from the text.
            const QRegularExpressionMatch code = QRegularExpression(u"\r\n    ([A-Za-z0-9]{16})\r\n"_s).match(text);
            QVERIFY2(code.hasMatch(), qPrintable(text));
            codes.append(code.captured(1));
            // The code is kept for Alice's account alone, as a digest.
            const QByteArray clear = code.captured(1).toLatin1();
            unsigned char digest[crypto_generichash_BYTES];
            // The digest is recomputed here with libsodium's generic hash, without a key, and
            // turned into lower-case hex. The stored value must equal it exactly for the lookup
            // below to find a row.
            crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(clear.constData()),
                               size_t(clear.size()), nullptr, 0);
            const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
            QCOMPARE(raw.row(u"SELECT uid FROM password_resets WHERE code_hash = ?"_s, {hex}).value(0).toString(), alice.uid);
            // The same statement has just found a row by the digest, so an empty result here does
            // mean that the code is not stored in clear.
            QVERIFY(raw.row(u"SELECT uid FROM password_resets WHERE code_hash = ?"_s, {code.captured(1)}).isEmpty());
        }
        QVERIFY(codes.at(0) != codes.at(1));
        // Asking for a reset does not sign anybody in.
        QVERIFY(!cloud->auth()->currentUser());
    }

    // Under e-mail enumeration protection the real service answers an unknown address as a
    // known one; nothing is kept or written for it.
    void passwordResetForAnUnknownAddressSendsNothing()
    {
        const QString folder = freshFolder();
        auto cloud = open(folder);
        awaitTask(cloud->auth()->createUser(u"alice@example.com"_s, u"secret1"_s));
        // "ok" means that nothing was thrown. An error here would tell the caller which addresses
        // have an account.
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(cloud->auth()->sendPasswordResetEmail(u"nobody@example.com"_s)); }),
                 u"ok"_s);
        QVERIFY(outbox(folder).isEmpty());
        RawDatabase raw(folder + u"/cloud.db"_s);
        QCOMPARE(raw.row(u"SELECT COUNT(*) FROM password_resets"_s).value(0).toInt(), 0);
        // A malformed address is still refused as such.
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(cloud->auth()->sendPasswordResetEmail(u"nobody"_s)); }),
                 u"invalid-email"_s);
    }

    // The messages of a deleted login go with it, by its own deletion or an administrator's;
    // those of other accounts stay.
    void deletedAccountsLeaveNoMessages()
    {
        const QString folder = freshFolder();
        auto cloud = open(folder);
        CloudAuth* auth = cloud->auth();
        awaitTask(auth->createUser(u"Alice@Example.com"_s, u"secret1"_s));
        const CloudUser bob = awaitTask(auth->createUser(u"bob@example.com"_s, u"secret2"_s));
        awaitTask(auth->createUser(u"carol@example.com"_s, u"secret3"_s));
        // Carol is the one signed in at this point, having been created last. Messages for the
        // other two are accepted all the same.
        for (const QString& address : {u"alice@example.com"_s, u"bob@example.com"_s, u"carol@example.com"_s})
            awaitTask(auth->sendPasswordResetEmail(address));
        QCOMPARE(outbox(folder).size(), 3);
        // A file of the folder that is no message stays too.
        QFile other(folder + u"/../outbox/notes.txt"_s);
        QVERIFY(other.open(QIODevice::WriteOnly));
        // The line imitates a message header, so a cleanup that looks only at the content could
        // mistake the file for one. Carol's address also lets it pass the last loop, which expects
        // that address in each remaining file.
        other.write("To: carol@example.com\r\n");
        other.close();

        // deleteUser() acts on the current user, who is still Carol, so Alice has to sign in
        // first.
        awaitTask(auth->signIn(u"alice@example.com"_s, u"secret1"_s));
        awaitTask(auth->deleteUser());
        QStringList left = outbox(folder);
        // Four files were there, three messages and the note. Only Alice's has gone.
        QCOMPARE(left.size(), 3);
        for (const QString& path : left) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("Alice@Example.com"), qPrintable(path));
        }

        // The deletion left nobody signed in. With Carol in the session, Bob is removed while
        // another user is active, as an administrator would do it.
        awaitTask(auth->signIn(u"carol@example.com"_s, u"secret3"_s));
        // Goes through a store opened separately on the same folder and not through the running
        // cloud, so the cleanup must belong to removing the account and not to the session.
        LocalStore::open(folder)->removeUser(bob.uid);
        // The folder is read again, because the earlier list is only a snapshot. Carol's message
        // and the note remain.
        left = outbox(folder);
        QCOMPARE(left.size(), 2);
        for (const QString& path : left) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll().contains("carol@example.com"), qPrintable(path));
        }
    }

    void tokensAndClaims()
    {
        const QString folder = freshFolder();
        auto cloud = open(folder);
        CloudAuth* auth = cloud->auth();
        const CloudUser user = awaitTask(auth->createUser(u"pilot@example.com"_s, u"secret1"_s));
        const QString first = awaitTask(auth->idToken(false));
        QVERIFY(first.size() >= 40);
        // Without forcing, the token at hand is given out again.
        QCOMPARE(awaitTask(auth->idToken(false)), first);
        int tokenChanges = 0;
        connect(auth, &CloudAuth::idTokenChanged, this, [&] { ++tokenChanges; });
        // Passing true demands a new token even though the present one still works, and listeners
        // hear of it exactly once.
        const QString refreshed = awaitTask(auth->idToken(true));
        QVERIFY(refreshed != first);
        QCOMPARE(tokenChanges, 1);

        QJsonObject claims = awaitTask(auth->idTokenClaims());
        QCOMPARE(claims.value(u"user_id"_s).toString(), user.uid);
        QCOMPARE(claims.value(u"email"_s).toString(), user.email);
        // The claim must be present and false. A missing key would give Undefined, which is not
        // equal to false.
        QCOMPARE(claims.value(u"admin"_s), QJsonValue(false));

        // The right is changed in the folder behind the running cloud's back. The next claims must
        // show it without a new sign-in or a forced token.
        LocalCloudAdmin::setAdmin(folder, user.uid, true);
        claims = awaitTask(auth->idTokenClaims());
        QCOMPARE(claims.value(u"admin"_s), QJsonValue(true));
        // The right appears in two places, at the top level and inside "roles", and both have to
        // agree.
        QCOMPARE(claims.value(u"roles"_s).toObject().value(u"admin"_s), QJsonValue(true));
        LocalCloudAdmin::setAdmin(folder, user.uid, false);
        QCOMPARE(awaitTask(auth->idTokenClaims()).value(u"admin"_s), QJsonValue(false));

        awaitTask(auth->signOut());
        awaitTask(auth->signIn(u"pilot@example.com"_s, u"secret1"_s));
        // A session started anew does not take over the token of the one before.
        QVERIFY(awaitTask(auth->idToken(false)) != refreshed);
    }

    void unreadableDatabaseIsLeftAlone()
    {
        const QString folder = freshFolder();
        // freshFolder() only makes up a path. The folder has to exist before the test can put a
        // file into it.
        QDir().mkpath(folder);
        // 23 bytes repeated 200 times give 4600, more than an SQLite file header. An empty file
        // would not do, since SQLite takes it for a new database.
        const QByteArray garbage = QByteArray("this is not a database ").repeated(200);
        {
            // The inner block closes the file at its end, so the content is on disk before the
            // cloud opens it.
            QFile file(folder + u"/cloud.db"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        // The exception is caught by hand because its message matters: it must name the file, so
        // that the user knows which one is damaged.
        try {
            open(folder);
            QFAIL("an unreadable database was accepted");
        } catch (const AppException& e) {
            QVERIFY2(e.message().contains(u"cloud.db"_s), qPrintable(e.message()));
        }
        QFile file(folder + u"/cloud.db"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the same content: the failed start has neither repaired, emptied nor
        // replaced the file, and whatever can be recovered from it is still there.
        QCOMPARE(file.readAll(), garbage);
    }
};

SKYVANE_TEST_MAIN(LocalAuthTest)
#include "tst_local_auth.moc"
