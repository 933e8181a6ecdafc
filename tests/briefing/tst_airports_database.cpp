// The airports database: the working copy (first copy, repairs, base folder) and the search.
#include "AwaitTask.h"
#include "briefing/DatabaseService.h"
#include "platform/AppDirectories.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Forwards to static hooks of DatabaseService so that the tests can reach them. What the hooks
// change outlives a single test, so init() and cleanup() reset the asset path and forget the
// opened database, and a test that calls setIndexed(false) has to switch it back itself.
struct DatabaseServiceTesting {
    static void setAssetPath(const QString& path) { DatabaseService::setAssetPath(path); }
    // Has the effect of a process restart: the next search goes through the opening steps again
    // and logs them again.
    static void forget() { DatabaseService::forget(); }
    // With false, searches are answered by the SQL statement instead of from memory.
    static void setIndexed(bool on) { DatabaseService::setIndexed(on); }
};

namespace {

// The fields keep the column order of kTable, because the fixtures fill them by position in brace
// initialisers.
struct Row {
    QString name;
    QString icao;
    QString country;
};

// The default schema. Tests that need a damaged or loosely typed table pass their own statements
// instead and insert their rows in those statements.
const QString kTable = u"CREATE TABLE airports (name TEXT NOT NULL, icao TEXT NOT NULL, country TEXT NOT NULL)"_s;

// A SQLite file made here: the schema statements, then the rows inserted into airports.
bool writeDatabase(const QString& path, const QList<Row>& rows, const QStringList& schema = {kTable})
{
    // Gives each call a connection name of its own (fixture-1, fixture-2 and so on), since Qt
    // replaces an existing connection when a name is used again.
    static int counter = 0;
    const QString name = u"fixture-%1"_s.arg(++counter);
    bool ok = true;
    {
        // The inner block ends the lives of db and query before removeDatabase() runs; Qt warns
        // that a connection is still in use if one of them is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        ok = db.open();
        // One transaction around all inserts spares SQLite a commit for each row, which matters
        // for the fixture with 3000 rows. From here on, the first failure makes every later exec()
        // be skipped through the ok chain.
        ok = ok && db.transaction();
        QSqlQuery query(db);
        for (const QString& statement : schema)
            ok = ok && query.exec(statement);
        for (const Row& row : rows) {
            ok = ok && query.prepare(u"INSERT INTO airports (name, icao, country) VALUES (?, ?, ?)"_s);
            query.addBindValue(row.name);
            query.addBindValue(row.icao);
            query.addBindValue(row.country);
            ok = ok && query.exec();
        }
        if (!ok)
            qWarning() << "fixture:" << query.lastError().text();
        // Ends the last statement so that it is no longer active when the transaction commits.
        query.finish();
        // commit() stands on the left so that it runs even after a failure; the result is still
        // false then.
        ok = db.commit() && ok;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart checks for that itself. Resource paths starting with ":/" work too.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes missing parent folders first and replaces what the file held. A failure to make the folder
// shows up as a failed open.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Writes the bytes into a named pipe once its reader has opened it; false after 20 s without one.
bool feedPipe(const QString& path, const QByteArray& bytes)
{
    QDeadlineTimer deadline(20000);
    int fd = -1;
    // Opening a pipe for writing without blocking fails with ENXIO as long as nobody reads it, so
    // the loop tries again every 2 ms. Another error ends the loop at once.
    while ((fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           !deadline.hasExpired())
        QThread::msleep(2);
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFL, 0);
    // The descriptor blocks again from here on, so write() waits for the reader when the pipe is
    // full. It may still take only a part of the bytes, hence the loop. Closing the descriptor
    // afterwards gives the reader its end of file.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
    return written == bytes.size();
}

// Keeps the order of the results, so comparing with a list also checks the order of the rows.
QStringList icaos(const QList<Airport>& airports)
{
    QStringList out;
    for (const Airport& a : airports)
        out << a.icaoCode;
    return out;
}

QStringList names(const QList<Airport>& airports)
{
    QStringList out;
    for (const Airport& a : airports)
        out << a.name;
    return out;
}

// Runs one search to its end before returning. The test of overlapping searches calls
// searchAirports() directly for that reason.
QList<Airport> search(const QString& query)
{
    return awaitTask(DatabaseService::instance().searchAirports(query));
}

// The order counts: results are expected in table order, so "gmm" must give GMMN, GMMD, GMME,
// GMMX. Several rows exist for one check, such as A_B and AxB for the "_" wildcard, and a new row
// must not match the queries whose full results are compared below.
const QList<Row> kAssetRows = {
    {u"CASABLANCA/Mohammed V"_s, u"GMMN"_s, u"Morocco"_s},
    {u"BÉNI MELLAL"_s, u"GMMD"_s, u"Morocco"_s},
    {u"RABAT/SALÉ"_s, u"GMME"_s, u"Morocco"_s},
    {u"MARRAKECH/Ménara"_s, u"GMMX"_s, u"Morocco"_s},
    {u"Sheremetyevo ШЕРЕМЕТЬЕВО"_s, u"UUEE"_s, u"Russia"_s},
    {u"Sétif Ain Arnat"_s, u"DAAS"_s, u"Algeria"_s},
    {u"İzmir Adnan Menderes"_s, u"LTBJ"_s, u"Turkey"_s},
    {u"O'Hare International Airport"_s, u"KORD"_s, u"United States"_s},
    {u"100% Field"_s, u"XXPC"_s, u"Nowhere"_s},
    {u"A_B Field"_s, u"XXUS"_s, u"Nowhere"_s},
    {u"AxB Field"_s, u"XXAX"_s, u"Nowhere"_s},
    {u"Charles de Gaulle"_s, u"LFPG"_s, u"France"_s},
};

} // namespace

// QTest runs init() and cleanup() around each test function and around each of its data rows, so
// every row starts with a new base folder and no opened database.
class AirportsDatabaseTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> base; // LOCALAPPDATA of the current test
    // Lives as long as the test object, unlike base, so files made here remain for later tests.
    // Tests that write a database under a fixed name here remove the old file first.
    QTemporaryDir fixtures;
    QString asset; // the fixture asset most tests copy from

    // Worked out from base on each call, so this path and the two built on it follow the folder of
    // the current test.
    QString skyvane() const { return base->filePath(u"Skyvane"_s); }
    QString workingCopy() const { return skyvane() + u"/databases/airports.db"_s; }
    QString logPath() const { return skyvane() + u"/startup.log"_s; }

    // The messages of startup.log, without their time stamps (checked here).
    QStringList logMessages(const QString& path) const
    {
        // Takes time stamps with three or six decimals. The optional last three digits are the
        // first capture, so the message is the second.
        static const QRegularExpression line(
            u"^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\] (.*)$"_s);
        QStringList out;
        // A log that does not exist gives an empty list, just as an empty one does.
        const QString text = QString::fromUtf8(readAll(path));
        if (text.isEmpty())
            return out;
        if (!text.endsWith(u'\n'))
            return {u"<log does not end with a line feed>"_s};
        // Removing the final line feed first keeps split() from adding an empty last entry:
        // "a\nb\n" gives a and b. A line without a proper time stamp stays in the list with a
        // marker, so that a comparison fails and shows it.
        for (const QString& l : text.chopped(1).split(u'\n')) {
            const auto m = line.match(l);
            out << (m.hasMatch() ? m.captured(2) : u"<malformed> "_s + l);
        }
        return out;
    }
    QStringList logMessages() const { return logMessages(logPath()); }

private slots:
    void initTestCase()
    {
        asset = fixtures.filePath(u"asset.db"_s);
        QVERIFY(writeDatabase(asset, kAssetRows));
    }

    void init()
    {
        // Forgetting comes before base is replaced, because the replacement deletes the previous
        // folder with the working copy in it.
        DatabaseServiceTesting::forget();
        base = std::make_unique<QTemporaryDir>();
        qputenv("LOCALAPPDATA", base->path().toUtf8());
        // Removed so that a value from the surrounding environment cannot influence where the
        // working copy goes.
        qunsetenv("APPDATA");
        DatabaseServiceTesting::setAssetPath(asset);
    }

    void cleanup()
    {
        DatabaseServiceTesting::forget();
        DatabaseServiceTesting::setAssetPath({});
    }

    void firstUseCopiesTheShippedAssetAndLogsEachStep()
    {
        DatabaseServiceTesting::setAssetPath({}); // the asset built into the application
        // This is also a check: QTest fails the test if an announced message never arrives. It has
        // to be announced before the search that causes it.
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        const QList<Airport> found = search(u"casa"_s);
        QVERIFY2(icaos(found).contains(u"GMMN"_s), qPrintable(icaos(found).join(u' ')));
        QVERIFY(icaos(found).contains(u"GMMT"_s));

        const QByteArray shipped = readAll(u":/assets/airports.db"_s);
        QVERIFY(!shipped.isEmpty());
        QCOMPARE(readAll(workingCopy()), shipped);
        const QString folder = QDir::toNativeSeparators(skyvane() + u"/databases"_s);
        // The complete log in its order, so an additional, missing or moved line fails the
        // comparison.
        const QStringList firstRun = {
            u"Configured FFI databases path: "_s + folder,
            u"DB target path: "_s + QDir::toNativeSeparators(workingCopy()),
            u"DB exists: false"_s,
            u"Copying DB from asset (first install)"_s,
            u"Asset copy success: %1 bytes"_s.arg(shipped.size()),
            u"Opening DB read-only for app use"_s,
        };
        QCOMPARE(logMessages(), firstRun);

        // Later searches use the open handle: nothing is copied, opened or logged again.
        QVERIFY(!search(u"gm"_s).isEmpty());
        // Comparing with the same list again shows that the second search added no line.
        QCOMPARE(logMessages(), firstRun);

        // The next process finds the copy and opens it as it is.
        DatabaseServiceTesting::forget();
        QTest::ignoreMessage(QtInfoMsg, "Opening existing database");
        QVERIFY(icaos(search(u"mellal"_s)).contains(u"GMMD"_s));
        // The log is appended to across openings, so skipping the lines of the first run leaves
        // those of the second. The two path lines come again, but no copy is logged.
        QCOMPARE(logMessages().mid(firstRun.size()),
                 (QStringList{firstRun[0], firstRun[1], u"DB exists: true"_s, u"Opening existing DB"_s,
                              u"Opening DB read-only for app use"_s}));
    }

    void brokenWorkingCopyIsReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        // Matched as a prefix, because in three of the rows an error text follows the colon.
        QTest::addColumn<QString>("logged"); // a line the repair logs
        QTest::newRow("no airports table") << u"no table"_s << u"airports table missing; recopying asset"_s;
        QTest::newRow("a column the search reads is missing")
            << u"no country"_s << u"airports table lacks the column(s) country; recopying asset"_s;
        QTest::newRow("empty file (crash during a copy)") << u"empty"_s << u"airports table missing; recopying asset"_s;
        QTest::newRow("garbage") << u"garbage"_s << u"Error checking airports table: "_s;
        QTest::newRow("truncated") << u"truncated"_s << u"Error checking airports table: "_s;
        // Only bytes 40960 to 45055 are overwritten, so the start of the file with the schema is
        // intact. The damage is therefore expected to show when the database is opened, not in the
        // check for the table.
        QTest::newRow("corrupt page") << u"corrupt"_s << u"DB open failed, recopying asset: "_s;
    }
    void brokenWorkingCopyIsReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QString, logged);
        QDir().mkpath(QFileInfo(workingCopy()).absolutePath());
        if (kind == u"no table"_s) {
            QVERIFY(writeDatabase(workingCopy(), {}, {u"CREATE TABLE other (x TEXT)"_s}));
        } else if (kind == u"no country"_s) {
            QVERIFY(writeDatabase(workingCopy(), {}, {u"CREATE TABLE airports (name TEXT, icao TEXT)"_s,
                                                      u"INSERT INTO airports VALUES ('BENI MELLAL OLD', 'GMMD')"_s}));
        } else if (kind == u"empty"_s) {
            QVERIFY(writeBytes(workingCopy(), {}));
        } else if (kind == u"garbage"_s) {
            QVERIFY(writeBytes(workingCopy(), QByteArray(8192, 'x')));
        } else {
            // A copy big enough to span many pages, then cut short or with one page overwritten.
            QList<Row> many;
            for (int i = 0; i < 3000; ++i)
                many.append({u"Field number %1 with a long name"_s.arg(i), u"ZZ%1"_s.arg(i), u"Nowhere"_s});
            QVERIFY(writeDatabase(workingCopy(), many));
            QByteArray bytes = readAll(workingCopy());
            // Makes sure that the damage falls inside the file: more than 81920 bytes leave room
            // for the block at 40960, and half of the file is still well beyond its first page.
            QVERIFY(bytes.size() > 20 * 4096);
            if (kind == u"truncated"_s)
                bytes.truncate(bytes.size() / 2);
            else
                bytes.replace(10 * 4096, 4096, QByteArray(4096, '\xA5'));
            QVERIFY(writeBytes(workingCopy(), bytes));
        }

        QTest::ignoreMessage(QtInfoMsg, "Opening existing database");
        // Compares names rather than codes, because the copy without a country column also holds a
        // GMMD row. Only the asset spells the name BÉNI MELLAL.
        QCOMPARE(names(search(u"bé"_s)), QStringList{u"BÉNI MELLAL"_s});
        // Equal bytes show that the file was replaced as a whole, with no part of the old one
        // kept.
        QCOMPARE(readAll(workingCopy()), readAll(asset));
        const QStringList log = logMessages();
        QVERIFY2(std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.startsWith(logged); }),
                 qPrintable(log.join(u'\n')));
        QCOMPARE(log.last(), u"Opening DB read-only for app use"_s);
    }

    void soundWorkingCopyIsUsedEvenWhenTheAssetDiffers()
    {
        QDir().mkpath(QFileInfo(workingCopy()).absolutePath());
        QVERIFY(writeDatabase(workingCopy(), {{u"Old Field"_s, u"GMOL"_s, u"Morocco"_s}}));
        const QByteArray before = readAll(workingCopy());
        QTest::ignoreMessage(QtInfoMsg, "Opening existing database");
        // The asset has several GMM codes that would match, so GMOL alone proves that the old copy
        // answered. The unchanged bytes below show that using it wrote nothing to it.
        QCOMPARE(icaos(search(u"gm"_s)), QStringList{u"GMOL"_s});
        QCOMPARE(readAll(workingCopy()), before);
        QVERIFY(!logMessages().join(u'\n').contains(u"recopying"_s));
    }

    void missingAssetGivesNothingAndTheNextSearchTriesAgain()
    {
        DatabaseServiceTesting::setAssetPath(fixtures.filePath(u"no-such-asset.db"_s));
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^ERROR loading assets/airports.db: .+"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Airport search error: .+"_s));
        QCOMPARE(icaos(search(u"gm"_s)), QStringList{});
        // A failed copy must leave no file at the target path, or the next attempt would find one
        // there and take it for an existing database.
        QVERIFY(!QFileInfo::exists(workingCopy()));
        const QStringList log = logMessages();
        QVERIFY(!log.isEmpty());
        QVERIFY2(log.last().startsWith(u"ERROR loading assets/airports.db: "_s), qPrintable(log.last()));
        // Some reason has to follow the prefix.
        QVERIFY(log.last().size() > u"ERROR loading assets/airports.db: "_s.size());

        // The installation is mended: the very next search opens without a restart.
        DatabaseServiceTesting::setAssetPath(asset);
        // forget() is left out on purpose here: the failed opening must not be remembered, so the
        // search alone has to start a new copy.
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QCOMPARE(icaos(search(u"gmm"_s)), (QStringList{u"GMMN"_s, u"GMMD"_s, u"GMME"_s, u"GMMX"_s}));
    }

    void baseFolderRule_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("roaming");
        QTest::addColumn<QString>("expected"); // "local", "roaming" or "data"
        QTest::newRow("LOCALAPPDATA wins") << true << true << u"local"_s;
        QTest::newRow("APPDATA without LOCALAPPDATA") << false << true << u"roaming"_s;
        // Never the shared temporary folder, which another account could have made first.
        QTest::newRow("neither: the user's own data folder") << false << false << u"data"_s;
    }
    void baseFolderRule()
    {
        QFETCH(bool, local);
        QFETCH(bool, roaming);
        QFETCH(QString, expected);
        QTemporaryDir roamingDir;
        const QString temp = AppDirectories::temporary();
        // Stops the test before it writes anything if the temporary folder lies outside the home
        // folder, since a Skyvane folder below it is deleted at the end.
        QVERIFY(temp.startsWith(QDir::homePath())); // the test's own temporary folder
        // init() has set LOCALAPPDATA and removed APPDATA, so each row only takes away the first
        // or adds the second.
        if (!local)
            qunsetenv("LOCALAPPDATA");
        if (roaming)
            qputenv("APPDATA", roamingDir.path().toUtf8());
        // The parent of the program's own folder, because the checks below append "/Skyvane" to
        // each candidate in the same way.
        const QString data = QFileInfo(AppDirectories::applicationSupport()).path();
        const QString chosen = expected == u"local"_s ? base->path() : expected == u"roaming"_s ? roamingDir.path() : data;

        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QCOMPARE(icaos(search(u"lfp"_s)), QStringList{u"LFPG"_s});
        QVERIFY(QFileInfo::exists(chosen + u"/Skyvane/databases/airports.db"_s));
        QVERIFY(logMessages(chosen + u"/Skyvane/startup.log"_s).contains(u"Opening DB read-only for app use"_s));
        // The log may exist in the chosen place only; a start that also wrote to a second
        // candidate fails here.
        for (const QString& other : {base->path(), roamingDir.path(), temp, data})
            if (other != chosen)
                QVERIFY2(!QFileInfo::exists(other + u"/Skyvane/startup.log"_s), qPrintable(other));
        // What the program makes there is the user's alone.
        const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (expected != u"data"_s) {
            // The mask keeps the bits of group and others, and none may be set: mode 0700 passes,
            // 0755 does not.
            QCOMPARE(QFileInfo(chosen + u"/Skyvane"_s).permissions() & others, QFile::Permissions());
            QCOMPARE(QFileInfo(chosen + u"/Skyvane/databases"_s).permissions() & others, QFile::Permissions());
        }
        QCOMPARE(QFileInfo(chosen + u"/Skyvane/startup.log"_s).permissions() & others, QFile::Permissions());

        // The database is let go before its files are deleted. The local and roaming folders
        // remove themselves, but temp and data outlast the test, and a copy left there would be
        // found as an existing one later.
        DatabaseServiceTesting::forget();
        QDir(temp + u"/Skyvane"_s).removeRecursively();
        QDir(data + u"/Skyvane/databases"_s).removeRecursively();
        QFile::remove(data + u"/Skyvane/startup.log"_s);
    }

    void startupLogIsNeverWrittenThroughALink()
    {
        const QString folder = base->filePath(u"Skyvane"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString victim = fixtures.filePath(u"victim.txt"_s);
        QVERIFY(writeBytes(victim, "the user's own file\n"));
        // The link sits exactly where the log belongs, so a log opened through it would change
        // victim.txt. The search itself must still work.
        QVERIFY(QFile::link(victim, folder + u"/startup.log"_s));
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QCOMPARE(icaos(search(u"lfp"_s)), QStringList{u"LFPG"_s});
        QCOMPARE(readAll(victim), QByteArray("the user's own file\n"));
    }

    // A folder or a working copy another account made is not used: it could hold a database
    // or a link of theirs.
    void whatAnotherAccountMadeIsNotUsed_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("the program's folder") << u"Skyvane"_s;
        QTest::newRow("the databases folder") << u"Skyvane/databases"_s;
        QTest::newRow("the working copy") << u"Skyvane/databases/airports.db"_s;
    }
    void whatAnotherAccountMadeIsNotUsed()
    {
        QFETCH(QString, planted);
        // Giving a file to another user id takes root rights, so without them the rows are skipped
        // rather than failed.
        if (::getuid() != 0)
            QSKIP("making a file of another account needs the administrator");
        const QString path = base->filePath(planted);
        // Both folders are made in every row, and then only the planted path changes its owner. In
        // the first row the databases folder inside still belongs to the test's own account.
        QVERIFY(QDir().mkpath(base->filePath(u"Skyvane/databases"_s)));
        // The planted row has the code LFPX, which "lfp" matches too, so using this file would
        // change the result below.
        if (planted.endsWith(u".db"_s))
            QVERIFY(writeDatabase(path, {{u"Planted Field"_s, u"LFPX"_s, u"Nowhere"_s}}));
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"belongs to another account"_s));
        // Either message will do, since this test is about which data is used and not about how it
        // was opened.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^(Creating new copy from asset|Opening existing database)$"_s));
        QCOMPARE(icaos(search(u"lfp"_s)), QStringList{u"LFPG"_s});
        if (planted == u"Skyvane"_s)
            QVERIFY(!QFileInfo::exists(path + u"/startup.log"_s));
        // Covers both folder rows in one condition: below Skyvane the copy would be
        // databases/airports.db, below databases it would be airports.db.
        if (!planted.endsWith(u".db"_s))
            QVERIFY(!QFileInfo::exists(path + u"/databases/airports.db"_s) && !QFileInfo::exists(path + u"/airports.db"_s));
        // Clears the default databases folder, so that the following test, which expects a new
        // copy to be made there, does not find one already.
        QDir(AppDirectories::applicationSupport() + u"/databases"_s).removeRecursively();
    }

    void uncreatableFolderFallsBackToTheDefaultDatabasesFolder()
    {
        // No folder can be made below a regular file, whatever rights the test runs with, so this
        // fails for root as well.
        const QString blocker = base->filePath(u"not-a-folder"_s);
        QVERIFY(writeBytes(blocker, "x"));
        qputenv("LOCALAPPDATA", blocker.toUtf8());
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QCOMPARE(icaos(search(u"lfp"_s)), QStringList{u"LFPG"_s});
        QVERIFY(QFileInfo::exists(AppDirectories::applicationSupport() + u"/databases/airports.db"_s));
        DatabaseServiceTesting::forget();
        QDir(AppDirectories::applicationSupport() + u"/databases"_s).removeRecursively();
    }

    void shortQueriesTouchNothing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("searches");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one letter") << u"g"_s << false;
        QTest::newRow("one blank") << u" "_s << false;
        QTest::newRow("two letters") << u"gm"_s << true;
        // Two characters are enough even if one is a blank, so this row opens the database.
        QTest::newRow("a letter and a blank (counted untrimmed)") << u"g "_s << true;
    }
    void shortQueriesTouchNothing()
    {
        QFETCH(QString, query);
        QFETCH(bool, searches);
        if (searches)
            QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        const QList<Airport> found = search(query);
        if (!searches)
            QCOMPARE(icaos(found), QStringList{});
        // A query that is too short must not even create the program's folder. For the rows that
        // do search, only these files are checked and not the result.
        QCOMPARE(QFileInfo::exists(skyvane()), searches);
        QCOMPARE(QFileInfo::exists(workingCopy()), searches);
    }

    void gmMatchesNameOrIcaoInAnyCaseInTableOrderAtMost50()
    {
        // Rows in a known stored order: matches by code, by name in every letter case, and misses.
        QList<Row> rows;
        QStringList expected;
        // Five kinds of rows take turns, 14 of each. Four kinds match "gm": by code (GM00), by
        // both (The gM 2 strip, XGM02), and by name (SIGMA, Ragmore). That makes 56 matches,
        // enough to go over the limit of 50.
        for (int i = 0; i < 70; ++i) {
            Row row;
            switch (i % 5) {
            case 0: row = {u"Field %1"_s.arg(i), u"GM%1"_s.arg(i, 2, 10, QChar(u'0')), u"Morocco"_s}; break;
            case 1: row = {u"Big Mountain %1"_s.arg(i), u"XA%1"_s.arg(i, 2, 10, QChar(u'0')), u"X"_s}; break;
            case 2: row = {u"The gM %1 strip"_s.arg(i), u"XGM%1"_s.arg(i, 2, 10, QChar(u'0')), u"X"_s}; break;
            case 3: row = {u"SIGMA %1"_s.arg(i), u"XC%1"_s.arg(i, 2, 10, QChar(u'0')), u"X"_s}; break;
            case 4: row = {u"Ragmore %1"_s.arg(i), u"XD%1"_s.arg(i, 2, 10, QChar(u'0')), u"X"_s}; break;
            }
            rows.append(row);
            if (i % 5 != 1) // "Big Mountain" has g and m but not together
                expected << row.icao;
        }
        const QString many = fixtures.filePath(u"many.db"_s);
        // A file left from before would make CREATE TABLE fail.
        QFile::remove(many);
        QVERIFY(writeDatabase(many, rows));
        DatabaseServiceTesting::setAssetPath(many);
        QVERIFY(expected.size() > 50);
        // The first twelve groups of five give 48 codes, then GM60 and XGM62 follow, so the list
        // ends at XGM62. The comparison thus checks the limit and the table order together.
        expected = expected.mid(0, 50);

        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        const QList<Airport> lower = search(u"gm"_s);
        QCOMPARE(icaos(lower), expected);
        QCOMPARE(icaos(search(u"GM"_s)), expected);
        QCOMPARE(icaos(search(u"gM"_s)), expected);
        QCOMPARE(lower.first().toString(), u"Airport{name: Field 0, icaoCode: GM00, country: Morocco}"_s);
        // Both rows lie behind the last one that "gm" returns, so the limit must count matches and
        // not rows looked at.
        QCOMPARE(icaos(search(u"xd6"_s)), (QStringList{u"XD64"_s, u"XD69"_s}));
    }

    // Searches answered from memory give what the SQL statement gives, row for row, over the
    // shipped database: every pair of letters, and queries with accents, blanks and signs.
    void memoryAndStatementAgreeOnTheShippedDatabase()
    {
        DatabaseServiceTesting::setAssetPath({});
        QStringList queries = {u"bé"_s, u"BÉNI"_s, u"İzmir"_s, u"ö"_s + u"s"_s, u"SE\u0301TIF"_s, u"шереметьево"_s,
                               u"de "_s, u" ("_s, u"o'"_s, u"-/"_s, u"ßa"_s, u"international"_s, u"gmm"_s,
                               u"0%f"_s, u"a_b"_s, u"zz"_s};
        // Adds 676 pairs to the 16 queries above. "zz" is in both sets, which does no harm because
        // both searches for it give the same list.
        for (char a = 'a'; a <= 'z'; ++a)
            for (char b = 'a'; b <= 'z'; ++b)
                queries << QString(QChar(a)) + QChar(b);
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        // All answers from memory are collected before the switch, because setIndexed() acts on
        // the whole service and not on one search.
        QHash<QString, QStringList> fromMemory;
        for (const QString& query : queries)
            fromMemory.insert(query, names(search(query)));
        DatabaseServiceTesting::setIndexed(false);
        // A failing QVERIFY2 returns from the function at once; the guard turns the index on again
        // in that case too, so later tests are not affected.
        const auto restore = qScopeGuard([] { DatabaseServiceTesting::setIndexed(true); });
        int matched = 0;
        for (const QString& query : queries) {
            const QStringList statement = names(search(query));
            QVERIFY2(fromMemory.value(query) == statement, qPrintable(query));
            matched += statement.isEmpty() ? 0 : 1;
        }
        // Without this, the comparison would also pass if both ways found nothing at all. More
        // than half of the queries must have a result.
        QVERIFY(matched > queries.size() / 2);
    }

    void accentedLettersMatchInAnyCase_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("bé") << u"bé"_s << QStringList{u"GMMD"_s};
        QTest::newRow("BÉ") << u"BÉ"_s << QStringList{u"GMMD"_s};
        // "én" is in BÉNI and in Ménara, but not in SALÉ, where the é is the last letter.
        QTest::newRow("é anywhere") << u"é"_s + u"n"_s << QStringList{u"GMMD"_s, u"GMMX"_s};
        QTest::newRow("salé") << u"salé"_s << QStringList{u"GMME"_s};
        QTest::newRow("ménara") << u"MÉNARA"_s << QStringList{u"GMMX"_s};
        QTest::newRow("cyrillic") << u"шеремет"_s << QStringList{u"UUEE"_s};
        QTest::newRow("dotted capital I, typed plain") << u"izmir"_s << QStringList{u"LTBJ"_s};
        QTest::newRow("dotted capital I, typed dotted") << u"İZMİR"_s << QStringList{u"LTBJ"_s};
        // The query has a plain E followed by a combining accent, while the stored name has a
        // single é; both spellings must be treated as equal.
        QTest::newRow("decomposed in the query") << u"SE\u0301TIF"_s << QStringList{u"DAAS"_s};
    }
    void accentedLettersMatchInAnyCase()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QCOMPARE(icaos(search(query)), found);
    }

    void queryIsBoundNotSpliced_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a quote") << u"o'h"_s << QStringList{u"KORD"_s};
        // O'Hare has only one quote, so two in a row match nothing.
        QTest::newRow("a lone quote pair") << u"''"_s << QStringList{};
        QTest::newRow("an injection") << u"x' OR '1'='1"_s << QStringList{};
        QTest::newRow("a statement") << u"'; DROP TABLE airports; --"_s << QStringList{};
        // The name is "100% Field", with a blank after the sign, so "0%f" is not in it literally.
        // It matches because % covers the characters between 0 and F.
        QTest::newRow("% is a wildcard") << u"0%f"_s << QStringList{u"XXPC"_s};
        // "_" takes exactly one character of any kind, so AxB is found along with A_B.
        QTest::newRow("_ is a wildcard") << u"a_b"_s << QStringList{u"XXUS"_s, u"XXAX"_s};
    }
    void queryIsBoundNotSpliced()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QCOMPARE(icaos(search(query)), found);
        QCOMPARE(icaos(search(u"lfpg"_s)), QStringList{u"LFPG"_s}); // the table is still whole
        QCOMPARE(readAll(workingCopy()), readAll(asset));
    }

    void rowThatIsNotTextGivesNothing()
    {
        const QString loose = fixtures.filePath(u"loose.db"_s);
        QFile::remove(loose);
        // The columns have no declared type, so SQLite keeps 1234 as an integer; a TEXT column
        // would turn it into text. The row matches "gm" by its name, so the empty result comes
        // from the code and not from a miss.
        QVERIFY(writeDatabase(loose, {}, {u"CREATE TABLE airports (name, icao, country)"_s,
                                          u"INSERT INTO airports VALUES ('Gm Field', 1234, 'X')"_s}));
        DatabaseServiceTesting::setAssetPath(loose);
        QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Airport search error: .+"_s));
        QCOMPARE(icaos(search(u"gm"_s)), QStringList{});
    }

    void concurrentFirstSearchesShareOneOpening_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("the opening succeeds") << true;
        QTest::newRow("the opening fails") << false; // the working copy's path is a folder
    }
    void concurrentFirstSearchesShareOneOpening()
    {
        QFETCH(bool, succeeds);
        // The asset is a pipe: the copy waits until the test feeds it, so the searches overlap.
        const QString pipe = base->filePath(u"asset.fifo"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        DatabaseServiceTesting::setAssetPath(pipe);
        if (succeeds) {
            QTest::ignoreMessage(QtInfoMsg, "Creating new copy from asset");
        } else {
            // A folder at the path of the working copy counts as existing, hence the other
            // message, but no file can be written over it. The asset is still read in this case,
            // as feedPipe() must succeed in both rows.
            QVERIFY(QDir().mkpath(workingCopy()));
            QTest::ignoreMessage(QtInfoMsg, "Opening existing database");
            // Each of the three waiting searches reports the failure itself, although there is
            // only one opening.
            for (int i = 0; i < 3; ++i)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Airport search error: "_s));
        }

        DatabaseService& service = DatabaseService::instance();
        QCoro::Task<QList<Airport>> first = service.searchAirports(u"gmm"_s);
        QCoro::Task<QList<Airport>> second = service.searchAirports(u"GMM"_s);
        QCoro::Task<QList<Airport>> third = service.searchAirports(u"mellal"_s);
        // None can be finished yet, because nothing has been written to the pipe. This must be
        // checked before feedPipe(), which lets the opening go on.
        QVERIFY(!first.isReady() && !second.isReady() && !third.isReady());
        QVERIFY(feedPipe(pipe, readAll(asset)));

        const QStringList all = succeeds ? QStringList{u"GMMN"_s, u"GMMD"_s, u"GMME"_s, u"GMMX"_s} : QStringList{};
        QCOMPARE(icaos(awaitTask(std::move(first))), all);
        QCOMPARE(icaos(awaitTask(std::move(second))), all);
        QCOMPARE(icaos(awaitTask(std::move(third))), succeeds ? QStringList{u"GMMD"_s} : QStringList{});

        const QStringList log = logMessages();
        // The path is logged once for each opening, so a single line for three searches shows that
        // they shared it.
        QCOMPARE(log.filter(QRegularExpression(u"^DB target path: "_s)).size(), 1);
        QCOMPARE(log.count(u"Copying DB from asset (first install)"_s), succeeds ? 1 : 0);
        QCOMPARE(log.filter(QRegularExpression(u"^Asset recopy failed: "_s)).size(), succeeds ? 0 : 1);
        QCOMPARE(log.count(u"Opening DB read-only for app use"_s), succeeds ? 1 : 0);
    }
};

// The moc output is included after this line because the class with Q_OBJECT is defined in a
// source file and not in a header.
SKYVANE_TEST_MAIN(AirportsDatabaseTest)
#include "tst_airports_database.moc"
