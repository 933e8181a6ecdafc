// The preference store: one JSON file, replaced whole on each change.
#include "TestMain.h"
#include "platform/PreferenceStore.h"
#include "services/AppException.h"

class PreferencesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"prefs/preferences.json"_qs); }

private slots:
    void cleanup()
    {
        QDir(dir.filePath(u"prefs"_qs)).removeRecursively();
    }

    void survivesANewInstance()
    {
        {
            PreferenceStore store(path());
            QCOMPARE(store.getString(u"k"_qs), std::nullopt);
            store.setString(u"k"_qs, u"assets/é.jpg"_qs);
            store.setString(u"other"_qs, u"x"_qs);
            store.remove(u"other"_qs);
        }
        PreferenceStore again(path());
        QCOMPARE(again.getString(u"k"_qs), std::optional<QString>(u"assets/é.jpg"_qs));
        QCOMPARE(again.getString(u"other"_qs), std::nullopt);
    }

    void failedWriteKeepsWhatWasStored()
    {
        PreferenceStore store(path());
        store.setString(u"k"_qs, u"kept"_qs);
        // A folder where the file should be makes the replacement fail.
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkpath(path()));
        QVERIFY_THROWS_EXCEPTION(AppException, store.setString(u"k"_qs, u"lost"_qs));
        QCOMPARE(store.getString(u"k"_qs), std::optional<QString>(u"kept"_qs));
    }

    void unreadableFileIsKeptAside()
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile bad(path());
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("{not json");
        bad.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not a JSON object"_qs));
        PreferenceStore store(path());
        QCOMPARE(store.getString(u"k"_qs), std::nullopt);
        store.setString(u"k"_qs, u"v"_qs);
        QFile aside(path() + u".unreadable"_qs);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{not json"));
    }
};

SKYVANE_TEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
