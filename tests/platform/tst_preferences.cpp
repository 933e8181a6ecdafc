// The preference store: one JSON file, replaced whole on each change.
#include "core/AppException.h"
#include "core/ErrorLog.h"
#include "platform/PreferenceStore.h"
#include "TestMain.h"

using namespace Qt::StringLiterals;

class PreferencesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"prefs/preferences.json"_s); }

private slots:
    void cleanup()
    {
        QDir(dir.filePath(u"prefs"_s)).removeRecursively();
    }

    void survivesANewInstance()
    {
        {
            PreferenceStore store(path());
            QCOMPARE(store.getString(u"k"_s), std::nullopt);
            store.setString(u"k"_s, u"assets/é.jpg"_s);
            store.setString(u"other"_s, u"x"_s);
            store.remove(u"other"_s);
        }
        PreferenceStore again(path());
        QCOMPARE(again.getString(u"k"_s), std::optional<QString>(u"assets/é.jpg"_s));
        QCOMPARE(again.getString(u"other"_s), std::nullopt);
    }

    void failedWriteKeepsWhatWasStored()
    {
        PreferenceStore store(path());
        store.setString(u"k"_s, u"kept"_s);
        // A folder where the file should be makes the replacement fail.
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkpath(path()));
        QVERIFY_THROWS_EXCEPTION(AppException, store.setString(u"k"_s, u"lost"_s));
        QCOMPARE(store.getString(u"k"_s), std::optional<QString>(u"kept"_s));
    }

    // Several changes made as one write: all of them, or none when the file cannot be written.
    void updateChangesSeveralKeysInOneWrite()
    {
        {
            PreferenceStore store(path());
            store.setString(u"list"_s, u"A's"_s);
            store.setString(u"kept_of_b"_s, u"B's"_s);
            store.update({{u"list_of_a"_s, u"A's"_s}, {u"list"_s, u"B's"_s}, {u"kept_of_b"_s, std::nullopt}, {u"owner"_s, u"b"_s}});
        }
        PreferenceStore again(path());
        QCOMPARE(again.getString(u"list_of_a"_s), std::optional<QString>(u"A's"_s));
        QCOMPARE(again.getString(u"list"_s), std::optional<QString>(u"B's"_s));
        QCOMPARE(again.getString(u"kept_of_b"_s), std::nullopt);
        QCOMPARE(again.getString(u"owner"_s), std::optional<QString>(u"b"_s));
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkpath(path()));
        QVERIFY_THROWS_EXCEPTION(AppException, again.update({{u"list"_s, u"C's"_s}, {u"owner"_s, std::nullopt}}));
        QCOMPARE(again.getString(u"list"_s), std::optional<QString>(u"B's"_s));
        QCOMPARE(again.getString(u"owner"_s), std::optional<QString>(u"b"_s));
    }

    void unreadableFileIsKeptAside()
    {
        writeBad("{not json");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not a JSON object"_s));
        PreferenceStore store(path());
        QCOMPARE(store.getString(u"k"_s), std::nullopt);
        store.setString(u"k"_s, u"v"_s);
        QCOMPARE(keptAside(), QList<QByteArray>{"{not json"});
    }

    // A second unreadable file is kept beside the first, which stays as it was.
    void everyUnreadableFileIsKept()
    {
        const QList<QByteArray> bad = {"{not json", "[1, 2]", "{still not"};
        for (const QByteArray& content : bad) {
            writeBad(content);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not a JSON object"_s));
            PreferenceStore store(path());
            QCOMPARE(store.getString(u"k"_s), std::nullopt);
        }
        QCOMPARE(keptAside(), bad);
    }

    // The file holds an account's lists: nobody else on the machine reads it, also when an
    // older version had left it readable to all.
    void theFileIsTheUsersAlone()
    {
        writeBad("{\"k\":\"v\"}");
        QVERIFY(QFile::setPermissions(path(), QFile::permissions(path()) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        PreferenceStore store(path());
        QCOMPARE(store.getString(u"k"_s), std::optional<QString>(u"v"_s));
        store.setString(u"k"_s, u"w"_s);
        QCOMPARE(QFile::permissions(path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                 | QFileDevice::WriteUser);
        QFile::remove(path());
        PreferenceStore fresh(path());
        fresh.update({{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}});
        QCOMPARE(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther),
                 QFile::Permissions());
    }

    // A file that is there but cannot be read is named with the reason, on the console and in
    // the error log, and left exactly as it is: this run's changes stay in memory.
    void aFileThatCannotBeReadIsNamedAndKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << u"folder"_s << u"Not a file"_s;
        QTest::newRow("a link to itself") << u"loop"_s << u"symbolic links"_s;
    }
    void aFileThatCannotBeReadIsNamedAndKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ErrorLog::_initLogging();
        QFile::remove(ErrorLog::logPath());
        QDir().mkpath(QFileInfo(path()).absolutePath());
        if (kind == u"folder"_s)
            QVERIFY(QDir().mkpath(path() + u"/inside"_s));
        else
            QVERIFY(QFile::link(path(), path()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path()) + u".*cannot be read.*"_s
                                                              + QRegularExpression::escape(reason)));
        PreferenceStore store(path());
        QVERIFY(!store.unreadable().isEmpty());
        store.setString(u"k"_s, u"v"_s);
        store.update({{u"a"_s, u"1"_s}, {u"k"_s, std::nullopt}});
        QCOMPARE(store.getString(u"a"_s), std::optional<QString>(u"1"_s));
        if (kind == u"folder"_s)
            QVERIFY(QFileInfo(path() + u"/inside"_s).isDir());
        else
            QVERIFY(QFileInfo(path()).isSymLink());
        QVERIFY(keptAside().isEmpty());

        QFile log(ErrorLog::logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(u"=== ERROR "_s) && logged.contains(path()) && logged.contains(reason), qPrintable(logged));
        QFile::remove(path());
    }

private:
    void writeBad(const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile bad(path());
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
    }

    // What the copies kept aside hold, oldest first.
    QList<QByteArray> keptAside() const
    {
        QList<QByteArray> contents;
        const QFileInfoList copies = QDir(QFileInfo(path()).absolutePath())
                                         .entryInfoList({QFileInfo(path()).fileName() + u".unreadable*"_s}, QDir::Files,
                                                        QDir::Name);
        for (const QFileInfo& copy : copies) {
            QFile file(copy.filePath());
            if (file.open(QIODevice::ReadOnly))
                contents.append(file.readAll());
        }
        return contents;
    }
};

SKYVANE_TEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
