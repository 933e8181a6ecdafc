// Settings: environment over file over default; secrets carry no default.
#include "core/ErrorLog.h"
#include "platform/Settings.h"
#include "TestMain.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

// Checks how a setting gets its value: an environment variable wins over the JSON file, which wins
// over the built-in default, and unusable input is reported. Cases put their input in place with
// writeFile() or qputenv(), read it through Settings::value(), and compare the result or the
// messages it caused. The settings file, the environment and what Settings remembers outlive a
// case, so cleanup() resets them after each data row.
class SettingsTest : public QObject {
    Q_OBJECT

    static void writeFile(const QByteArray& content)
    {
        // QSaveFile does not create missing folders, and its temporary file goes beside the
        // target, so the folder must exist first.
        QDir().mkpath(QFileInfo(Settings::filePath()).absolutePath());
        QSaveFile file(Settings::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.commit());
        // Comes after commit(), which is what puts the new content under the real name; an earlier
        // reload could pick up the old file.
        Settings::reload();
    }

private slots:
    // Runs after every data row, also a failed one. The reload comes last so that nothing read
    // from the removed file or the old environment reaches the next row.
    void cleanup()
    {
        QFile::remove(Settings::filePath());
        qunsetenv("SKYVANE_AVWX_BASE");
        qunsetenv("SKYVANE_AVWX_TOKEN");
        Settings::reload();
    }

    void fileLivesInTheUserConfigurationFolder()
    {
        QCOMPARE(Settings::filePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Skyvane/settings.json"_s);
    }

    // A null QByteArray() means "leave this source unset", while QByteArray("") is empty but not
    // null and does get set. That difference is what the empty environment row rests on.
    void precedence_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QByteArray() << QByteArray() << u"https://avwx.rest"_s;
        QTest::newRow("file") << QByteArray("{\"avwx_base\":\"https://wx.example\"}") << QByteArray()
                              << u"https://wx.example"_s;
        QTest::newRow("environment over file") << QByteArray("{\"avwx_base\":\"https://wx.example\"}")
                                               << QByteArray("http://127.0.0.1:9") << u"http://127.0.0.1:9"_s;
        QTest::newRow("empty environment value counts") << QByteArray() << QByteArray("") << QString();
        QTest::newRow("file that is not JSON") << QByteArray("avwx_base=x") << QByteArray() << u"https://avwx.rest"_s;
        QTest::newRow("value that is not text") << QByteArray("{\"avwx_base\":3}") << QByteArray() << u"https://avwx.rest"_s;
    }
    void precedence()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, env);
        QFETCH(QString, expected);
        if (!file.isNull())
            writeFile(file);
        // Set after writeFile() has already reloaded, so the environment must still be consulted
        // after that point for its row to win.
        if (!env.isNull())
            qputenv("SKYVANE_AVWX_BASE", env);
        QCOMPARE(Settings::value(u"avwx_base"_s), expected);
    }

    // A value that is not what it should be is said once, by the setting's name, never its value.
    void oddValuesAreReportedOnceByName_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("said");
        QTest::newRow("not text") << QByteArray("{\"avwx_base\":31337}") << QByteArray() << u"not a text"_s;
        QTest::newRow("empty in the file") << QByteArray("{\"avwx_base\":\"\"}") << QByteArray() << u"empty"_s;
        QTest::newRow("empty in the environment") << QByteArray() << QByteArray("") << u"SKYVANE_AVWX_BASE"_s;
    }
    void oddValuesAreReportedOnceByName()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, env);
        QFETCH(QString, said);
        if (!file.isNull())
            writeFile(file);
        if (!env.isNull())
            qputenv("SKYVANE_AVWX_BASE", env);
        // Static because a message handler is a plain function pointer, so the lambda cannot
        // capture. It therefore survives from row to row and has to be cleared.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (QByteArray(context.category) == "skyvane.settings")
                messages.append(message);
        });
        Settings::value(u"avwx_base"_s);
        // The second read must add no message, and neither may the read of an untouched setting
        // after it.
        Settings::value(u"avwx_base"_s);
        Settings::value(u"document_repository_base"_s);
        // Put back before the checks, since a failing QCOMPARE returns at once and would leave the
        // handler installed.
        qInstallMessageHandler(previous);
        QCOMPARE(messages.size(), 1);
        // Case is ignored because the environment row names the variable, SKYVANE_AVWX_BASE,
        // rather than the key.
        QVERIFY2(messages.first().contains(u"avwx_base"_s, Qt::CaseInsensitive), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(said), qPrintable(messages.first()));
        QVERIFY(!messages.first().contains(u"31337"_s));
    }

    // A settings file that cannot be used is named with the reason, on the console and in the
    // error log; the program never writes it, and the defaults hold meanwhile.
    void aFileThatCannotBeUsedIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << u"folder"_s << u"Not a file"_s;
        QTest::newRow("a link to itself") << u"loop"_s << u"symbolic links"_s;
        QTest::newRow("not JSON") << u"text"_s << u"not a JSON object"_s;
    }
    void aFileThatCannotBeUsedIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = Settings::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (kind == u"folder"_s)
            QVERIFY(QDir().mkpath(path));
        else if (kind == u"loop"_s)
            QVERIFY(QFile::link(path, path));
        else
            writeFile("{\"avwx_base\": ");
        Settings::reload();
        ErrorLog::_initLogging();
        // Starts from no log, so that what is found below was written by this row's read.
        QFile::remove(ErrorLog::logPath());
        // Accepts path and reason in either order. It is registered after reload(), so the warning
        // has to come from value(); the test fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path) + u".*"_s
                                                              + QRegularExpression::escape(reason)
                                                              + u"|"_s + QRegularExpression::escape(reason) + u".*"_s
                                                              + QRegularExpression::escape(path)));
        QCOMPARE(Settings::value(u"avwx_base"_s), u"https://avwx.rest"_s);
        QFile log(ErrorLog::logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(u"=== ERROR "_s) && logged.contains(path) && logged.contains(reason), qPrintable(logged));
        if (kind == u"folder"_s) {
            QVERIFY(QFileInfo(path).isDir());
            // QFile::remove() in cleanup() does not delete a folder, which would then block the
            // next row's link.
            QVERIFY(QDir().rmdir(path));
        } else if (kind == u"loop"_s) {
            QVERIFY(QFileInfo(path).isSymLink());
        }
    }

    void secretsHaveNoDefault()
    {
        const QStringList secrets = {u"firebase_api_key"_s, u"notam_client_id"_s, u"notam_client_secret"_s,
                                     u"avwx_token"_s, u"checkwx_key"_s};
        for (const QString& name : Settings::names()) {
            // Compares both ways: a new secret must be added to the list above, and an ordinary
            // setting must not be marked secret.
            QCOMPARE(Settings::isSecret(name), secrets.contains(name));
            if (Settings::isSecret(name))
                QVERIFY2(Settings::value(name).isEmpty(), qPrintable(name));
        }
        // Set without a reload, after the loop has already read settings; the value must be found
        // all the same.
        qputenv("SKYVANE_AVWX_TOKEN", "t0k3n");
        QCOMPARE(Settings::value(u"avwx_token"_s), u"t0k3n"_s);
    }

    void unknownNameIsEmpty()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"unknown setting"_s));
        QCOMPARE(Settings::value(u"no_such_setting"_s), QString());
    }
};

SKYVANE_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
