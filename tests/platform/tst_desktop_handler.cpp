// Addresses and files handed to the desktop: the answer is the desktop handler's own, so a
// handler that cannot open them ("no method available", a browser that fails) reads as a
// failure, not as the mere start of xdg-open. A stand-in xdg-open on the PATH notes what it
// is given and answers with the exit code of the case.
#include "AwaitTask.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "platform/FileOpener.h"
#include "platform/UrlLauncher.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class DesktopHandlerTest : public QObject {
    Q_OBJECT
    QTemporaryDir bin;
    QByteArray path;

    QString asked() const { return QString::fromUtf8(readFile(bin.filePath(u"asked"_s))); }

    bool standIn(int exitCode)
    {
        QFile::remove(bin.filePath(u"asked"_s));
        const QByteArray script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + bin.filePath(u"asked"_s).toUtf8()
                                  + "'\nexit " + QByteArray::number(exitCode) + "\n";
        return writeFile(bin.filePath(u"xdg-open"_s), script,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(bin.isValid());
        path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + path);
    }

    void cleanupTestCase() { qputenv("PATH", path); }

    void webAddresses_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("opened");
        QTest::newRow("taken") << 0 << true;
        QTest::newRow("no method available") << 3 << false;
        QTest::newRow("the browser failed") << 4 << false;
    }

    void webAddresses()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, opened);
        QVERIFY(standIn(exitCode));
        const QUrl site(u"https://www.example.org/fpl?lang=fr&x=a b"_s);
        QCOMPARE(awaitTask(UrlLauncher::instance().launch(site)), opened);
        QCOMPARE(asked(), site.toString(QUrl::FullyEncoded) + u'\n');
    }

    // Only web addresses leave the program this way.
    void otherAddressesAreNeverHandedOver()
    {
        QVERIFY(standIn(0));
        for (const QString& address : {u"file:///etc/passwd"_s, u"ftp://example.org/x"_s, u"-h"_s, u"javascript:alert(1)"_s})
            QVERIFY2(!awaitTask(UrlLauncher::instance().launch(QUrl(address))), qPrintable(address));
        QVERIFY(!QFile::exists(bin.filePath(u"asked"_s)));
    }

    void files_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("opened");
        QTest::newRow("an application took it") << 0 << true;
        QTest::newRow("no application for its type") << 3 << false;
    }

    void files()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, opened);
        QVERIFY(standIn(exitCode));
        const QString file = bin.filePath(u"Dossier GMMN - GMME.pdf"_s);
        QVERIFY(writeFile(file, "%PDF-1.4\n"));
        QCOMPARE(awaitTask(FileOpener::instance().open(file)), opened);
        // One argument, the whole path, blanks and all.
        QCOMPARE(asked(), file + u'\n');
    }
};

SKYVANE_TEST_MAIN(DesktopHandlerTest)
#include "tst_desktop_handler.moc"
