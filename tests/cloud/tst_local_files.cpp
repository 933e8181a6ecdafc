// Files of the local cloud: bytes kept as uploaded, progress, download tokens, access rules.
#include "AwaitTask.h"
#include "FileAccessCases.h"
#include "cloud/local/LocalCloud.h"
#include "CloudErrorCode.h"
#include "core/AppException.h"
#include "TestMain.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDirIterator>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A noisy picture, so that its PNG is well over one upload chunk.
QByteArray noisyPng()
{
    // The fixed seed gives the same picture on every run. 220 x 220 pixels of 4 bytes are 193,600
    // raw bytes, and random values hardly compress, so the PNG stays well above the 64 * 1024
    // bytes at which the upload test expects an intermediate progress report.
    QImage image(220, 220, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 1 x 1 lossless WebP.
QByteArray tinyWebp()
{
    return QByteArray::fromBase64("UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==");
}

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a test
// that cares about presence has to check existence separately.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Runs the tests against one local cloud and two accounts set up in initTestCase. Stored files and
// the signed-in user carry over from one test to the next, so a test signs in as the user it needs
// and uploads what it relies on. Paths are written with placeholders such as {alice}, which
// expand() turns into uids; expected failures are compared as code strings, with "ok" standing for
// no error.
class LocalFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // A subfolder of m_dir, so that picked files and other outside files can lie beside the
    // cloud's folder and not in it.
    QString m_folder;
    // Declared after m_dir because members are destroyed in reverse order: the cloud is gone
    // before the temporary directory is deleted under it.
    std::unique_ptr<CloudBackend> m_cloud;
    // Maps the short name of an account to the uid it got at creation. The uids are known only at
    // run time, so tests name users by these keys.
    QHash<QString, QString> m_uids;

    CloudFiles* files() { return m_cloud->files(); }
    // Makes the named account the current user; an empty name means signed out. Nothing is done if
    // that account is already signed in. The address and password are built by the same pattern as
    // in initTestCase, so both places must change together.
    void signInAs(const QString& who)
    {
        if (who.isEmpty()) {
            awaitTask(m_cloud->auth()->signOut());
            return;
        }
        if (m_cloud->auth()->currentUser() && m_cloud->auth()->currentUser()->uid == m_uids.value(who))
            return;
        awaitTask(m_cloud->auth()->signIn(who + u"@example.com"_s, u"secret-"_s + who));
    }
    // Replaces each known name in braces with its uid: "users/{alice}/dossiers/d.pdf" gets Alice's
    // uid as its second segment. A name that is not in m_uids keeps its braces.
    QString expand(QString path) const
    {
        for (auto it = m_uids.begin(); it != m_uids.end(); ++it)
            path.replace(u"{"_s + it.key() + u"}"_s, it.value());
        return path;
    }
    // Plays the part of a file picked by the user. A second call with the same name overwrites the
    // first file. The QFile is closed when the function returns, so the bytes are on disk before
    // the caller hands the path to an upload.
    QString writeLocal(const QByteArray& bytes, const QString& name)
    {
        const QString path = m_dir.filePath(u"picked/"_s + name);
        // Opening a file for writing does not create its parent folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        m_folder = m_dir.filePath(u"cloud"_s);
        m_cloud = createLocalCloud(m_folder);
        for (const QString& who : {u"alice"_s, u"bob"_s})
            m_uids.insert(who, awaitTask(m_cloud->auth()->createUser(who + u"@example.com"_s, u"secret-"_s + who)).uid);
    }

    // The rows differ in size and format, yet all are stored as avatar.jpg: a re-encoding or a
    // check by extension would show up as changed bytes. The empty row covers an upload with no
    // chunk to send.
    void avatarBytesAreKeptUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("picked");
        QTest::newRow("png") << noisyPng() << u"photo.png"_s;
        QTest::newRow("webp") << tinyWebp() << u"photo.webp"_s;
        QTest::newRow("empty") << QByteArray() << u"empty.jpg"_s;
    }
    void avatarBytesAreKeptUnchanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, picked);
        signInAs(u"alice"_s);
        const QString path = expand(u"user_avatars/{alice}/avatar.jpg"_s);
        QList<std::pair<qint64, qint64>> progress;
        const qint64 sent = awaitTask(files()->upload(path, writeLocal(bytes, picked),
                                                  [&](qint64 done, qint64 total) { progress.append({done, total}); }));
        QCOMPARE(sent, qint64(bytes.size()));
        QCOMPARE(awaitTask(files()->read(path)), bytes);
        const QUrl url = awaitTask(files()->downloadUrl(path));
        QVERIFY(url.isLocalFile());
        QCOMPARE(readFile(url.toLocalFile()), bytes);
        // Cleaning folds ".." segments before the two paths are compared as text.
        QVERIFY(QDir::cleanPath(url.toLocalFile()).startsWith(QDir::cleanPath(m_folder + u"/files/"_s)));
        QCOMPARE(awaitTask(files()->readUrl(url)), bytes);

        // Progress: in the middle for more than one chunk, once at the end, never backwards.
        QVERIFY(!progress.isEmpty());
        // The closing report has done equal to total. For the empty file that is (0, 0), which is
        // still expected exactly once.
        QCOMPARE(progress.last(), (std::pair<qint64, qint64>(bytes.size(), bytes.size())));
        QCOMPARE(progress.count(std::pair<qint64, qint64>(bytes.size(), bytes.size())), 1);
        // Smaller files may report just the end. Above 65,536 bytes the first report must come
        // before the whole file is done.
        if (bytes.size() > 64 * 1024)
            QVERIFY(progress.size() >= 2 && progress.first().first < bytes.size());
        // The comparison is strict, so a repeated count fails as well as a falling one.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress.at(i).first > progress.at(i - 1).first);
    }

    // A database gone empty beside stored files is refused, and nothing of either is touched.
    void anEmptyDatabaseBesideStoredFilesIsRefused_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("zero bytes") << false;
        QTest::newRow("missing") << true;
    }
    void anEmptyDatabaseBesideStoredFilesIsRefused()
    {
        QFETCH(bool, removed);
        // A folder of its own, because this test damages the database and the shared cloud must
        // stay usable for the tests after it.
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"cloud"_s);
        QString stored;
        {
            // The inner scope destroys the cloud before its database file is removed or cut to
            // zero bytes. The path of the stored file is copied out for the checks that follow.
            auto cloud = createLocalCloud(folder);
            awaitTask(cloud->auth()->createUser(u"carol@example.com"_s, u"secret-carol"_s));
            // No signIn is needed here: creating the account leaves it as the current user.
            const QString uid = cloud->auth()->currentUser()->uid;
            awaitTask(cloud->files()->uploadData(u"user_avatars/"_s + uid + u"/avatar.jpg"_s, "img", {}));
            stored = awaitTask(cloud->files()->downloadUrl(u"user_avatars/"_s + uid + u"/avatar.jpg"_s)).toLocalFile();
        }
        QVERIFY(QFileInfo::exists(stored));
        QFile database(folder + u"/cloud.db"_s);
        if (removed)
            QVERIFY(database.remove());
        else
            QVERIFY(database.resize(0));

        // The refused start must not repair anything either: the stored bytes stay, a missing
        // database is not created, and an empty one keeps its size of 0.
        QVERIFY_THROWS_EXCEPTION(AppException, createLocalCloud(folder));
        QCOMPARE(readFile(stored), QByteArray("img"));
        QCOMPARE(QFileInfo::exists(folder + u"/cloud.db"_s), !removed);
        if (!removed)
            QCOMPARE(QFileInfo(folder + u"/cloud.db"_s).size(), 0);

        // A folder without stored files is a first start: a new store is made.
        QVERIFY(QFile::remove(stored));
        // Only the file was removed, so its empty parent folders are still there, and in one row
        // the zero-byte database too. Neither keeps the cloud from starting; stored files are what
        // counts.
        QVERIFY(createLocalCloud(folder));
    }

    // Follows one path through upload, replacement, removal and a new upload. The address, token
    // included, survives a replacement but not a removal.
    void replacingKeepsTheAddressAndRemovingEndsIt()
    {
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}/dossiers/d.pdf"_s);
        QCOMPARE(awaitTask(files()->uploadData(path, "first", {})), 5);
        const QUrl url = awaitTask(files()->downloadUrl(path));
        const QString token = QUrlQuery(url).queryItemValue(u"token"_s);
        QVERIFY(token.size() >= 40);
        QCOMPARE(awaitTask(files()->uploadData(path, "second version", {})), 14);
        QCOMPARE(awaitTask(files()->downloadUrl(path)), url);
        QCOMPARE(awaitTask(files()->readUrl(url)), QByteArray("second version"));

        // Every file has a token of its own.
        const QString other = expand(u"users/{alice}/dossiers/e.pdf"_s);
        awaitTask(files()->uploadData(other, "other", {}));
        QVERIFY(QUrlQuery(awaitTask(files()->downloadUrl(other))).queryItemValue(u"token"_s) != token);

        awaitTask(files()->remove(path));
        // toLocalFile() leaves out the query, so the address with its token also yields the path
        // on disk.
        QVERIFY(!QFile::exists(url.toLocalFile()));
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->readUrl(url)); }), u"object-not-found"_s);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->read(path)); }), u"object-not-found"_s);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->downloadUrl(path)); }), u"object-not-found"_s);
        // Removing is not silently repeatable: a second remove reports the missing file.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->remove(path)); }), u"object-not-found"_s);
        // Uploaded again: a new address.
        awaitTask(files()->uploadData(path, "third", {}));
        QVERIFY(awaitTask(files()->downloadUrl(path)) != url);
        // The old address fails differently now. While the path was empty it gave
        // object-not-found; with a file there again, its token no longer fits and the answer is
        // unauthorized.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->readUrl(url)); }), u"unauthorized"_s);
    }

    // A removed file leaves no empty folder behind (user_avatars/<uid>/ of a deleted
    // account), while a folder that still holds something stays.
    void removingTheLastFileRemovesItsEmptyFolders()
    {
        // Bob is used because the folder checks need a user with no other files: Alice still has
        // some from earlier tests, while accessRules, which stores files for Bob, runs later.
        signInAs(u"bob"_s);
        const QString uid = m_uids.value(u"bob"_s);
        const QString avatar = expand(u"user_avatars/{bob}/avatar.jpg"_s);
        const QString first = expand(u"users/{bob}/dossiers/a.pdf"_s);
        const QString second = expand(u"users/{bob}/dossiers/b.pdf"_s);
        for (const QString& path : {avatar, first, second})
            awaitTask(files()->uploadData(path, "bytes", {}));
        const QString root = m_folder + u"/files"_s;

        awaitTask(files()->remove(avatar));
        QVERIFY(!QFileInfo::exists(root + u"/user_avatars/"_s + uid));
        QVERIFY(QFileInfo(root).isDir());

        awaitTask(files()->remove(first));
        // b.pdf is still in the folder, so removing a.pdf must leave it alone.
        QVERIFY(QFileInfo(root + u"/users/"_s + uid + u"/dossiers"_s).isDir());
        awaitTask(files()->remove(second));
        // The last file takes two levels with it, dossiers and the uid folder above. The climb has
        // to stop at the files folder itself, which the next check covers.
        QVERIFY(!QFileInfo::exists(root + u"/users/"_s + uid));
        QVERIFY(QFileInfo(root).isDir());
        // Uploaded again, the folders come back.
        awaitTask(files()->uploadData(avatar, "again", {}));
        QCOMPARE(awaitTask(files()->read(avatar)), QByteArray("again"));
        // Leaves Bob without files again.
        awaitTask(files()->remove(avatar));
    }

    // "change" names what is done to a good address before it is read, "code" the expected result.
    // The signed-out row expects ok because the token alone grants the read, without a current
    // user.
    void downloadAddressesNeedTheirToken_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("code");
        QTest::newRow("as given") << "" << "ok";
        QTest::newRow("signed out, as given") << "signOut" << "ok";
        QTest::newRow("no token") << "dropToken" << "unauthorized";
        QTest::newRow("another token") << "otherToken" << "unauthorized";
        QTest::newRow("token of another file") << "tokenOfOther" << "unauthorized";
        QTest::newRow("outside the files folder") << "outside" << "invalid-argument";
        QTest::newRow("climbing out of the files folder") << "climb" << "invalid-argument";
        QTest::newRow("not a file address") << "https" << "invalid-argument";
    }
    void downloadAddressesNeedTheirToken()
    {
        QFETCH(QString, change);
        QFETCH(QString, code);
        signInAs(u"alice"_s);
        const QString path = expand(u"user_avatars/{alice}/avatar.jpg"_s);
        const QString other = expand(u"user_avatars/{alice}/other.jpg"_s);
        awaitTask(files()->uploadData(path, "avatar bytes", {}));
        awaitTask(files()->uploadData(other, "other bytes", {}));
        QUrl url = awaitTask(files()->downloadUrl(path));
        const QString token = QUrlQuery(url).queryItemValue(u"token"_s);
        QUrlQuery query;
        if (change == u"signOut"_s) {
            signInAs({});
        } else if (change == u"dropToken"_s) {
            url.setQuery(QString());
        } else if (change == u"otherToken"_s) {
            // Changes just the last character, so the length stays right and the token is surely
            // different: an ending A becomes B, and another ending becomes A.
            query.addQueryItem(u"token"_s, token.left(token.size() - 1) + (token.endsWith(u'A') ? u'B' : u'A'));
            url.setQuery(query);
        } else if (change == u"tokenOfOther"_s) {
            // This token is genuine but was issued for other.jpg, which shows that a token is tied
            // to its file.
            url.setQuery(QUrlQuery(awaitTask(files()->downloadUrl(other))).query());
        } else if (change == u"outside"_s) {
            // The file really exists and the address carries a valid token, so the refusal can
            // come only from its place outside the files folder.
            const QString elsewhere = m_dir.filePath(u"elsewhere.jpg"_s);
            QFile file(elsewhere);
            file.open(QIODevice::WriteOnly);
            file.write("secret");
            file.close();
            const QUrl q = url;
            url = QUrl::fromLocalFile(elsewhere);
            url.setQuery(q.query());
        } else if (change == u"climb"_s) {
            // section() drops the file name, leaving files/user_avatars/ and the uid. Three steps
            // up from there lead to the cloud folder, so the path ends at the existing cloud.db.
            // As plain text it still begins with the files folder, so comparing uncleaned prefixes
            // would let it through.
            const QString climbing = url.toLocalFile().section(u'/', 0, -2) + u"/../../../cloud.db"_s;
            const QUrl q = url;
            url = QUrl::fromLocalFile(climbing);
            url.setQuery(q.query());
        } else if (change == u"https"_s) {
            url = QUrl(u"https://example.com/avatar.jpg?token="_s + token);
        }
        // Stays empty when readUrl throws, since the assignment is then not reached.
        QByteArray bytes;
        QCOMPARE(errorCode<FileError>([&] { bytes = awaitTask(files()->readUrl(url)); }), code);
        if (code == u"ok"_s)
            QCOMPARE(bytes, QByteArray("avatar bytes"));
        else
            QVERIFY(bytes.isEmpty());
    }

    void accessRules_data()
    {
        // Has to supply the columns who, path and code that accessRules fetches. An empty who
        // means signed out.
        addFileAccessCases();
    }
    void accessRules()
    {
        QFETCH(QString, who);
        QFETCH(QString, path);
        QFETCH(QString, code);
        const QString target = expand(path);
        // Bob's own files exist, so that a refusal is not a missing file.
        signInAs(u"bob"_s);
        // Uploaded anew for each row, because a row that is allowed ends by removing its target.
        awaitTask(files()->uploadData(expand(u"user_avatars/{bob}/avatar.jpg"_s), "bob", {}));
        awaitTask(files()->uploadData(expand(u"users/{bob}/dossiers/x.pdf"_s), "bob", {}));
        signInAs(who);
        // Taken after Bob's uploads, so that it differs later only through the four calls under
        // test.
        const QStringList before = storedFiles();
        // The order matters for allowed rows: the upload creates the file that the read and the
        // address need, and the removal comes last. One code is expected from all four operations.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->uploadData(target, "data", {})); }), code);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->read(target)); }), code);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->downloadUrl(target)); }), code);
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->remove(target)); }), code);
        // A refused upload must not leave a file behind, and a refused removal must not take one
        // away.
        if (code != u"ok"_s)
            QCOMPARE(storedFiles(), before);
    }

    // Names that are awkward on disk: Windows reserves CON even with an extension, drops trailing
    // dots and forbids colon, star and question mark. The percent sign must survive even if stored
    // names are escaped with it.
    void oddNamesStayInsideTheFilesFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("accents, spaces and percent") << u"Vol été 50%.pdf"_s;
        QTest::newRow("device name") << u"CON.pdf"_s;
        QTest::newRow("trailing dot") << u"notes."_s;
        QTest::newRow("three dots") << u"..."_s;
        QTest::newRow("colon and star") << u"c:*?.pdf"_s;
    }
    void oddNamesStayInsideTheFilesFolder()
    {
        QFETCH(QString, name);
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}/dossiers/"_s) + name;
        // The name itself is the content, so a mix-up between two names would show when reading
        // back.
        awaitTask(files()->uploadData(path, name.toUtf8(), {}));
        const QUrl url = awaitTask(files()->downloadUrl(path));
        QCOMPARE(awaitTask(files()->readUrl(url)), name.toUtf8());
        const QFileInfo stored(url.toLocalFile());
        // An exact match of the parent folder, so the name can neither add a level nor leave one.
        QCOMPARE(stored.absolutePath(), QDir::cleanPath(m_folder + u"/files/users/"_s + m_uids.value(u"alice"_s) + u"/dossiers"_s));
        QVERIFY(QRegularExpression(u"^[A-Za-z0-9._~%-]+$"_s).match(stored.fileName()).hasMatch());
        QVERIFY(!stored.fileName().endsWith(u'.'));
        QVERIFY(!stored.fileName().startsWith(u"CON"_s, Qt::CaseInsensitive));
        awaitTask(files()->remove(path));
    }

    void aMissingLocalFileIsRefused()
    {
        signInAs(u"alice"_s);
        // The target is Alice's own avatar, where she may write, so the refusal comes from the
        // local file that does not exist.
        QCOMPARE(errorCode<FileError>([&] { awaitTask(files()->upload(expand(u"user_avatars/{alice}/avatar.jpg"_s), m_dir.filePath(u"nope.png"_s), {})); }),
                 u"invalid-argument"_s);
    }

private:
    // Lists the paths of the stored files at all depths. It is kept out of the private slots
    // because Qt Test would run it there as a test.
    QStringList storedFiles() const
    {
        QStringList found;
        QDirIterator it(m_folder + u"/files"_s, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        // QDirIterator promises no order, and the lists are compared element by element.
        found.sort();
        return found;
    }
};

SKYVANE_TEST_MAIN(LocalFilesTest)
#include "tst_local_files.moc"
