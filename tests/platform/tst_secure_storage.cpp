// The system keyring where none runs (no secret service on the session bus): every call says
// so, and nothing is written anywhere in its place.
#include "AwaitTask.h"
#include "platform/SecureStorage.h"
#include "KeyringChecks.h"
#include "TestMain.h"

#include <QDirIterator>

using namespace Qt::StringLiterals;

class SecureStorageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A session bus that is not there: no keyring can answer.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::homePath().toUtf8() + "/no-bus");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    void withoutAKeyringNothingIsKept()
    {
        const QStringList before = filesBelow(QDir::homePath());
        const std::shared_ptr<SecureStorage> storage = createSystemSecureStorage(u"SkyvaneTest"_s);
        const QString secret = u"refresh-token-that-must-not-land-in-a-file"_s;

        const auto written = failureOf([&] { awaitTask(storage->write(u"session"_s, secret)); });
        QVERIFY(written);
        QVERIFY2(written->noKeyring(), qPrintable(written->message()));
        QVERIFY(!written->message().contains(secret));
        const auto read = failureOf([&] { awaitTask(storage->read(u"session"_s)); });
        QVERIFY(read && read->noKeyring());
        const auto removed = failureOf([&] { awaitTask(storage->remove(u"session"_s)); });
        QVERIFY(removed && removed->noKeyring());

        QCOMPARE(filesBelow(QDir::homePath()), before);
    }
};

SKYVANE_TEST_MAIN(SecureStorageTest)
#include "tst_secure_storage.moc"
