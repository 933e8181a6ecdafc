// The desktop share sheet where no file manager answers on the session bus (none runs): the
// folder goes to the opener program, and an opener that cannot start or fails is a clear
// failure, never a claim that the folder is open.
#include "AwaitTask.h"
#include "core/AppException.h"
#include "platform/ShareSheet.h"
#include "TestMain.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class ShareSheetTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString pdf;

    // A program that writes the argument it was given to `said` and exits with `code`.
    QString recordingOpener(int code)
    {
        const QString path = dir.filePath(u"opener-%1"_s.arg(code));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir.filePath(u"said"_s).toUtf8() + "\"\nexit "
                     + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString said()
    {
        QFile file(dir.filePath(u"said"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // A session bus that is not there: no file manager can answer.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::homePath().toUtf8() + "/no-bus");
        QDir(dir.path()).mkpath(u"Documents/dossiers"_s);
        pdf = dir.filePath(u"Documents/dossiers/d1.pdf"_s);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }

    void init() { QFile::remove(dir.filePath(u"said"_s)); }

    void theFolderIsOpened()
    {
        const auto sheet = createDesktopShareSheet(recordingOpener(0), 10min);
        const QString line = awaitTask(sheet->share({pdf, u"application/pdf"_s, u"Dossier"_s, u"Le PDF"_s}));
        QCOMPARE(line, u"Le dossier du fichier est ouvert : vous pouvez le partager."_s);
        QCOMPARE(said(), dir.filePath(u"Documents/dossiers"_s));
    }

    void anOpenerThatCannotOpenItFails_data()
    {
        QTest::addColumn<QString>("opener");  // "missing", "exit:<code>" or "killed"
        QTest::addColumn<QString>("reason");  // a part of the failure's message
        QTest::newRow("no opener") << u"missing"_s << u"no-such-opener ne démarre pas"_s;
        QTest::newRow("opener fails") << u"exit:3"_s << u"a échoué, code 3"_s;
        QTest::newRow("opener is killed") << u"killed"_s << u"s'est arrêté"_s;
    }

    void anOpenerThatCannotOpenItFails()
    {
        QFETCH(QString, opener);
        QFETCH(QString, reason);
        QString program = dir.filePath(u"no-such-opener"_s);
        if (opener.startsWith(u"exit:"_s)) {
            program = recordingOpener(opener.section(u':', 1).toInt());
        } else if (opener == u"killed"_s) {
            program = dir.filePath(u"killed"_s);
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nkill -9 $$\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const auto sheet = createDesktopShareSheet(program, 10min);
        QString message;
        try {
            awaitTask(sheet->share({pdf, u"application/pdf"_s, u"Dossier"_s, u"Le PDF"_s}));
        } catch (const AppException& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(u"Aucun gestionnaire de fichiers ne peut montrer le fichier ("_s), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY(QFile::exists(pdf));
    }
};

SKYVANE_TEST_MAIN(ShareSheetTest)
#include "tst_share_sheet.moc"
