// The system keyring through QtKeychain on a session bus of the test's own where a secret
// service is announced but cannot start: every call fails clearly and at once, nothing is
// written anywhere in its place, and a Firebase session says so once on the console without
// any secret.
#include "AwaitTask.h"
#include "cloud/firebase/FirebaseAuth.h"
#include "FirebaseFake.h"
#include "LogCapture.h"
#include "platform/SecureStorage.h"
#include "KeyringChecks.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class KeyringFailureTest : public QObject {
    Q_OBJECT
    QTemporaryDir busDir;
    QProcess bus;

private slots:
    void initTestCase()
    {
        // A session bus whose secret service starts a program that fails at once.
        QVERIFY(QDir(busDir.path()).mkpath(u"services"_s));
        QVERIFY(writeText(busDir.filePath(u"services/org.freedesktop.secrets.service"_s),
                          "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n"));
        QVERIFY(writeText(busDir.filePath(u"session.conf"_s),
                          "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig><type>session</type><listen>unix:path="
                              + busDir.filePath(u"bus"_s).toUtf8() + "</listen><servicedir>"
                              + busDir.filePath(u"services"_s).toUtf8()
                              + "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/>"
                                "<allow receive_type=\"*\"/><allow own=\"*\"/></policy></busconfig>\n"));
        bus.start(u"dbus-daemon"_s, {u"--config-file="_s + busDir.filePath(u"session.conf"_s), u"--nofork"_s,
                                     u"--print-address=1"_s});
        QVERIFY2(bus.waitForStarted(), qPrintable(bus.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 30000);
        const QByteArray address = bus.readLine().trimmed();
        QVERIFY(address.startsWith("unix:"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    void cleanupTestCase()
    {
        bus.kill();
        bus.waitForFinished();
    }

    void everyCallFailsAndNothingIsKept()
    {
        const QStringList before = filesBelow(QDir::homePath());
        const std::shared_ptr<SecureStorage> storage = createSystemSecureStorage(u"SkyvaneTest"_s);
        const QString secret = u"refresh-token-that-must-not-land-in-a-file"_s;

        const auto written = failureOf([&] { awaitTask(storage->write(u"session"_s, secret)); });
        QVERIFY(written);
        QVERIFY(!written->message().isEmpty());
        QVERIFY(!written->message().contains(secret));
        QVERIFY(failureOf([&] { awaitTask(storage->read(u"session"_s)); }));
        QVERIFY(failureOf([&] { awaitTask(storage->remove(u"session"_s)); }));
        QCOMPARE(filesBelow(QDir::homePath()), before);
    }

    void aFirebaseSessionSaysItOnce()
    {
        FirebaseFake fake;
        const QString password = u"secret-pass-1"_s;
        fake.addAccount(u"alice@example.com"_s, password);
        LogCapture log;
        {
            FirebaseAuth auth(fake.endpoints(), createSystemSecureStorage(u"SkyvaneTest"_s));
            awaitTask(auth.restoreSession());
            QVERIFY(!auth.currentUser());
            awaitTask(auth.signIn(u"alice@example.com"_s, password));
            QVERIFY(auth.currentUser());  // the sign-in itself works
            awaitTask(auth.signOut());
            awaitTask(auth.signIn(u"alice@example.com"_s, password));
            QVERIFY(auth.currentUser());
        }
        const QStringList said = log.lines().filter(u"keyring"_s, Qt::CaseInsensitive);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(u"the sign-in is not kept between runs"_s), qPrintable(said.first()));
        QStringList secrets{password, fake.options().apiKey};
        secrets << fake.issuedIdTokens() << fake.issuedRefreshTokens();
        for (const QString& line : log.lines())
            for (const QString& secret : std::as_const(secrets))
                QVERIFY2(!line.contains(secret), qPrintable(line.section(u':', 0, 0)));
    }
};

SKYVANE_TEST_MAIN(KeyringFailureTest)
#include "tst_keyring_failure.moc"
