// Settings: environment over file over default; secrets carry no default.
#include "TestMain.h"
#include "platform/Settings.h"

#include <QSaveFile>

class SettingsTest : public QObject {
    Q_OBJECT

    static void writeFile(const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(Settings::filePath()).absolutePath());
        QSaveFile file(Settings::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.commit());
        Settings::reload();
    }

private slots:
    void cleanup()
    {
        QFile::remove(Settings::filePath());
        qunsetenv("SKYVANE_AVWX_BASE");
        qunsetenv("SKYVANE_AVWX_TOKEN");
        Settings::reload();
    }

    void fileLivesInTheUserConfigurationFolder()
    {
        QCOMPARE(Settings::filePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Skyvane/settings.json"_qs);
    }

    void precedence_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QByteArray() << QByteArray() << u"https://avwx.rest"_qs;
        QTest::newRow("file") << QByteArray("{\"avwx_base\":\"https://wx.example\"}") << QByteArray()
                              << u"https://wx.example"_qs;
        QTest::newRow("environment over file") << QByteArray("{\"avwx_base\":\"https://wx.example\"}")
                                               << QByteArray("http://127.0.0.1:9") << u"http://127.0.0.1:9"_qs;
        QTest::newRow("empty environment value counts") << QByteArray() << QByteArray("") << QString();
        QTest::newRow("file that is not JSON") << QByteArray("avwx_base=x") << QByteArray() << u"https://avwx.rest"_qs;
        QTest::newRow("value that is not text") << QByteArray("{\"avwx_base\":3}") << QByteArray() << u"https://avwx.rest"_qs;
    }
    void precedence()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, env);
        QFETCH(QString, expected);
        if (!file.isNull())
            writeFile(file);
        if (!env.isNull())
            qputenv("SKYVANE_AVWX_BASE", env);
        QCOMPARE(Settings::value(u"avwx_base"_qs), expected);
    }

    void secretsHaveNoDefault()
    {
        const QStringList secrets = {u"firebase_api_key"_qs, u"notam_client_id"_qs, u"notam_client_secret"_qs,
                                     u"avwx_token"_qs, u"checkwx_key"_qs};
        for (const QString& name : Settings::names()) {
            QCOMPARE(Settings::isSecret(name), secrets.contains(name));
            if (Settings::isSecret(name))
                QVERIFY2(Settings::value(name).isEmpty(), qPrintable(name));
        }
        qputenv("SKYVANE_AVWX_TOKEN", "t0k3n");
        QCOMPARE(Settings::value(u"avwx_token"_qs), u"t0k3n"_qs);
    }

    void unknownNameIsEmpty()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"unknown setting"_qs));
        QCOMPARE(Settings::value(u"no_such_setting"_qs), QString());
    }
};

SKYVANE_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
