// Files of the Firebase backend against the loopback fake: uploads with progress, download
// addresses, reads with a cap, deletion, the access rules and the token renewed on a 401.
#include "AwaitTask.h"
#include "cloud/firebase/FirebaseAuth.h"
#include "cloud/firebase/FirebaseFiles.h"
#include "CloudErrorCode.h"
#include "FakeSecureStorage.h"
#include "FileAccessCases.h"
#include "FirebaseFake.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using Request = HttpFixtureServer::Request;

// The generator starts from the same seed on each call, so equal sizes give equal bytes and a
// failing comparison can be repeated. A longer result begins with the bytes of a shorter one.
QByteArray noise(qsizetype size)
{
    // The buffer starts without defined contents, so the loop has to write every byte before it is
    // returned.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(11);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

// Each test builds its own World, so accounts, stored files and counted requests do not carry over
// from one test or data row to the next. Failures are compared as FileError codes through
// errorCode, with "ok" standing for no failure.
class FirebaseFilesTest : public QObject {
    Q_OBJECT

    struct World {
        // The order of these members matters: auth and files are built from the fake's endpoints,
        // and files keeps working through the address of auth. Destruction runs the other way, so
        // the fake goes last.
        FirebaseFake fake;
        FirebaseAuth auth{fake.endpoints(), std::make_shared<FakeSecureStorage>()};
        FirebaseFiles files{fake.endpoints(), &auth};
        QString alice;
        QString bob;
        // Leaves Alice signed in, and Bob with an account but no session. The user ids exist only
        // after addAccount, so tests build their paths from alice and bob at run time.
        World()
        {
            alice = fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
            bob = fake.addAccount(u"bob@example.com"_s, u"secret2"_s);
            awaitTask(auth.signIn(u"alice@example.com"_s, u"secret1"_s));
            // Drops the sign-in traffic, so that requests().first() and the request counts in the
            // tests refer to the file operations alone.
            fake.server().clearRequests();
        }
        // The header the store expects, with the scheme "Firebase" and the newest ID token. After
        // a renewal it gives the renewed token, which anExpiredTokenIsRenewedOnce relies on. At
        // least one token must have been issued, as last() needs a list with an entry.
        QString bearer() const { return u"Firebase "_s + fake.issuedIdTokens().last(); }
    };

private slots:
    void uploadReadAndDownloadAddress()
    {
        World w;
        // The space, the plus sign and the slashes are there for the encoding checks below: they
        // must arrive as %20, %2B and %2F.
        const QString path = u"users/"_s + w.alice + u"/dossiers/LFPG LFMN+1.pdf"_s;
        const QByteArray data = noise(300 * 1024);
        QList<std::pair<qint64, qint64>> progress;
        // The callback writes to a local list by reference, which holds because awaitTask returns
        // only after the upload has ended.
        const qint64 sent = awaitTask(w.files.uploadData(path, data, [&](qint64 done, qint64 total) { progress.append({done, total}); }));
        QCOMPARE(sent, data.size());
        QCOMPARE(w.fake.file(path).value(), data);
        QCOMPARE(w.fake.contentTypeOf(path), u"application/pdf"_s);
        QVERIFY(!progress.isEmpty());
        // The last report must be the complete one, here 307200 of 307200 bytes.
        QCOMPARE(progress.last(), (std::pair<qint64, qint64>{data.size(), data.size()}));
        // Reports may repeat a value but not go back.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i].first >= progress[i - 1].first);

        const Request upload = w.fake.requests().first();
        QCOMPARE(upload.method, QByteArray("POST"));
        const QByteArray bucket = QUrl::toPercentEncoding(w.fake.options().bucket);
        // The name with every reserved character encoded, "/" and "+" included.
        QCOMPARE(upload.target, "/v0/b/" + bucket + "/o?name=users%2F" + w.alice.toLatin1() + "%2Fdossiers%2FLFPG%20LFMN%2B1.pdf");
        QCOMPARE(upload.header("Authorization"), w.bearer().toLatin1());
        QCOMPARE(upload.body, data);

        QCOMPARE(awaitTask(w.files.read(path)), data);
        const QUrl url = awaitTask(w.files.downloadUrl(path));
        // The query is left out of this comparison because its token is chosen at run time. It is
        // checked on its own below, for being there and not for its value.
        QCOMPARE(url.toString(QUrl::FullyEncoded | QUrl::RemoveQuery),
                 w.fake.server().url(u"/"_s).adjusted(QUrl::RemovePath).toString() + u"/v0/b/"_s + QString::fromLatin1(bucket)
                     + u"/o/users%2F"_s + w.alice + u"%2Fdossiers%2FLFPG%20LFMN%2B1.pdf"_s);
        QCOMPARE(QUrlQuery(url).queryItemValue(u"alt"_s), u"media"_s);
        QVERIFY(!QUrlQuery(url).queryItemValue(u"token"_s).isEmpty());

        // The address works for anybody, signed in or not, and sends no credential.
        awaitTask(w.auth.signOut());
        // Cleared after the sign-out, so the first request looked at below is the one readUrl
        // sends.
        w.fake.server().clearRequests();
        QCOMPARE(awaitTask(w.files.readUrl(url)), data);
        QVERIFY(!w.fake.requests().first().hasHeader("Authorization"));

        // Host and path stay as they were and the token alone differs, so the refusal can come
        // only from the token.
        QUrl forged = url;
        forged.setQuery(u"alt=media&token=00000000-0000-0000-0000-000000000000"_s);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.readUrl(forged)); }), u"unauthorized"_s);
        // An address on another host is a wrong argument and not a refusal by the store, hence the
        // different code.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.readUrl(QUrl(u"https://example.com/v0/b/x/o/a?alt=media&token=t"_s))); }),
                 u"invalid-argument"_s);
        QVERIFY(w.fake.violations().isEmpty());
    }

    void replacingKeepsTheAddressAndRemovingEndsIt()
    {
        World w;
        const QString path = u"user_avatars/"_s + w.alice + u"/avatar.jpg"_s;
        awaitTask(w.files.uploadData(path, "first", {}));
        // Taken before the second upload and used again after it: the old address must give the
        // new bytes, so replacing a file has to keep its token.
        const QUrl url = awaitTask(w.files.downloadUrl(path));
        awaitTask(w.files.uploadData(path, "second", {}));
        // No content type is passed to uploadData, so image/jpeg has to come from the .jpg ending
        // of the path.
        QCOMPARE(w.fake.contentTypeOf(path), u"image/jpeg"_s);
        QCOMPARE(awaitTask(w.files.readUrl(url)), QByteArray("second"));
        awaitTask(w.files.remove(path));
        QVERIFY(!w.fake.file(path));
        // Checked before the failing calls below, which can add requests of their own.
        QCOMPARE(w.fake.requests().last().method, QByteArray("DELETE"));
        // Once the file is gone, the old address, a read, a second removal and a request for an
        // address must agree on one code.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.readUrl(url)); }), u"object-not-found"_s);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.read(path)); }), u"object-not-found"_s);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.remove(path)); }), u"object-not-found"_s);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.downloadUrl(path)); }), u"object-not-found"_s);
        QVERIFY(w.fake.violations().isEmpty());
    }

    void accessRules_data()
    {
        addFileAccessCases();
    }
    void accessRules()
    {
        // who is "alice", "bob" or empty for nobody. The path may hold {alice} and {bob}, which
        // are filled in below because the ids are not known when the rows are made. One code
        // stands for all four operations of a row.
        QFETCH(QString, who);
        QFETCH(QString, path);
        QFETCH(QString, code);
        World w;
        path.replace(u"{alice}"_s, w.alice).replace(u"{bob}"_s, w.bob);
        // Bob's own files exist, so that a refusal is not a missing file.
        awaitTask(w.auth.signIn(u"bob@example.com"_s, u"secret2"_s));
        awaitTask(w.files.uploadData(u"user_avatars/"_s + w.bob + u"/avatar.jpg"_s, "bob", {}));
        awaitTask(w.files.uploadData(u"users/"_s + w.bob + u"/dossiers/x.pdf"_s, "bob", {}));
        // Bob is still signed in from the preparation, so a row for him needs no branch here.
        if (who == u"alice"_s)
            awaitTask(w.auth.signIn(u"alice@example.com"_s, u"secret1"_s));
        else if (who.isEmpty())
            awaitTask(w.auth.signOut());
        const QStringList before = w.fake.filePaths();
        // The upload comes first and the removal last, so in an allowed row the read and the
        // address find a file whether or not it was there before.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.uploadData(path, "data", {})); }), code);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.read(path)); }), code);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.downloadUrl(path)); }), code);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.remove(path)); }), code);
        if (code != u"ok"_s) {
            // The list shows that no file was added or removed. It would not show an overwrite, so
            // Bob's file is compared by content as well.
            QCOMPARE(w.fake.filePaths(), before);
            QCOMPARE(w.fake.file(u"users/"_s + w.bob + u"/dossiers/x.pdf"_s).value(), QByteArray("bob"));
        }
        QVERIFY2(w.fake.violations().isEmpty(), qPrintable(w.fake.violations().join(u'\n')));
    }

    void anExpiredTokenIsRenewedOnce()
    {
        World w;
        const QString path = u"users/"_s + w.alice + u"/exams/e1.json"_s;
        w.fake.putFile(path, "{}");
        w.fake.expireIdTokens();
        QCOMPARE(awaitTask(w.files.read(path)), QByteArray("{}"));
        const QList<Request> r = w.fake.requests();
        // The refused read, the token renewal and the repeated read.
        QCOMPARE(r.size(), 3);
        // Sections 0 to 4 of the path are the empty text before the first slash, "v0", "b", the
        // bucket and "o", so the encoded file name is left out of the comparison.
        QCOMPARE(r[0].path.section(u'/', 0, 4), u"/v0/b/"_s + w.fake.options().bucket + u"/o"_s);
        QCOMPARE(r[1].path, u"/v1/token"_s);
        QCOMPARE(r[2].header("Authorization"), w.bearer().toLatin1());

        // Refused again after the renewal: the refusal, with no third try.
        w.fake.revokeRefreshTokens(w.alice);
        w.fake.server().clearRequests();
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.read(path)); }), u"unauthorized"_s);
        // One request fewer than in the successful renewal above.
        QCOMPARE(w.fake.requests().size(), 2);
    }

    void readsStopAtTheCap()
    {
        World w;
        // The third argument is the cap in bytes. The sign-in is shared with w.files.
        FirebaseFiles capped(w.fake.endpoints(), &w.auth, 1000);
        const QString small = u"users/"_s + w.alice + u"/a.pdf"_s;
        const QString large = u"users/"_s + w.alice + u"/b.pdf"_s;
        w.fake.putFile(small, noise(1000));
        w.fake.putFile(large, noise(1001));
        // The cap is inclusive: 1000 bytes pass and 1001 fail.
        QCOMPARE(awaitTask(capped.read(small)).size(), 1000);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(capped.read(large)); }), u"unknown"_s);
        // Asking for the address is not subject to the cap, but reading through it is.
        const QUrl url = awaitTask(capped.downloadUrl(large));
        QCOMPARE(errorCode<FileError>([&] { awaitTask(capped.readUrl(url)); }), u"unknown"_s);
    }

    void uploadOfALocalFile()
    {
        World w;
        QTemporaryDir dir;
        QFile file(dir.filePath(u"d.pdf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 test");
        // Closing writes out the buffered text before upload opens the file by its name.
        file.close();
        const QString path = u"users/"_s + w.alice + u"/dossiers/d.pdf"_s;
        // The result is the number of bytes sent: 8 for "%PDF-1.4", 1 for the space and 4 for
        // "test".
        QCOMPARE(awaitTask(w.files.upload(path, file.fileName(), {})), 13);
        QCOMPARE(w.fake.file(path).value(), QByteArray("%PDF-1.4 test"));
        // A missing local file is a wrong argument of the caller, to be told apart from
        // object-not-found, which speaks of the store.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(w.files.upload(path, dir.filePath(u"missing.pdf"_s), {})); }),
                 u"invalid-argument"_s);
    }

    void anUnreachableStoreIsUnavailable()
    {
        World w;
        // Only the storage address of the copy is changed. The token still comes from the working
        // sign-in, so the failure is that of the store's connection.
        FirebaseEndpoints dead = w.fake.endpoints();
        dead.storageBase = QUrl(u"http://127.0.0.1:1"_s);
        FirebaseFiles files(dead, &w.auth);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files.read(u"users/"_s + w.alice + u"/a.pdf"_s)); }), u"unavailable"_s);
    }
};

SKYVANE_TEST_MAIN(FirebaseFilesTest)
#include "tst_firebase_files.moc"
