// The mandatory update: a loopback manifest asks for a newer release, the update page downloads
// the signed Debian package, checks it and hands it to the desktop's default application for
// Debian packages (a stand-in that keeps what it is given), and the program ends with 0.
#include "HttpFixtureServer.h"
#include "JourneyProgram.h"
#include "TestFiles.h"
#include "update/UpdateSignature.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include "PatientWaits.h"

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;

// The test plays both ends of an update: it builds and signs a package, serves it with its
// manifest over loopback HTTP, and registers a script in the program's home as the handler for
// Debian packages. Settings, routes and handler files must all be in place before the program
// starts. The program's exit comes first, then the files the script leaves behind tell what was
// handed over.
class JourneyUpdate : public QObject {
    Q_OBJECT
private slots:
    void downloadsChecksAndHandsThePackageOver()
    {
        QTemporaryDir work;
        // A real package, so that the desktop takes it for one by its content.
        QVERIFY(writeFile(work.filePath(u"pkg/DEBIAN/control"_s),
                          "Package: skyvane-stand-in\nVersion: 9.0.0\nArchitecture: all\nMaintainer: x\nDescription: x\n"));
        QProcess build;
        build.start(u"dpkg-deb"_s, {u"--build"_s, work.filePath(u"pkg"_s), work.filePath(u"package.deb"_s)});
        // The exit code is read only once the process has ended within 60 seconds; a timeout fails
        // the check by itself.
        QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
        const QByteArray package = readFile(work.filePath(u"package.deb"_s));
        QVERIFY(!package.isEmpty());
        // The key pair is made anew for each run: the secret half signs the package here, and the
        // public half reaches the program below as a setting.
        const UpdateSignature::KeyPair keys = UpdateSignature::generateKeyPair();
        const std::optional<QByteArray> signature = UpdateSignature::signFile(work.filePath(u"package.deb"_s), keys.secretKey);
        QVERIFY(signature);

        HttpFixtureServer server;
        // The manifest gives only this address. The signature has no entry of its own there and is
        // served under the same path with .sig added, so the three paths must change together.
        const QString installer = server.url(u"/releases/skyvane_9.0.0+1_amd64.deb"_s).toString();
        const QJsonObject manifest{{u"latest_version"_s, u"9.0.0"_s}, {u"latest_build"_s, 1}, {u"mandatory"_s, true},
                                   {u"notes"_s, u"- Nouvelle carte\n- Corrections"_s}, {u"linux_installer_url"_s, installer}};
        server.addRoute("GET", u"/update.json"_s, Response().withBody(QJsonDocument(manifest).toJson()));
        server.addRoute("GET", u"/releases/skyvane_9.0.0+1_amd64.deb"_s, Response().withBody(package).withChunks(4096, 5));
        server.addRoute("GET", u"/releases/skyvane_9.0.0+1_amd64.deb.sig"_s, Response().withBody(signature->toBase64()));

        JourneyProgram program;
        program.setSetting(u"update_manifest_host"_s, server.url(u"/"_s).toString());
        program.setSetting(u"update_public_key"_s, QString::fromLatin1(keys.publicKey.toBase64()));
        // The desktop's package installer: the default application for the type, in the home.
        const QString handed = program.home() + u"/handed"_s;
        // The script copies the package before it writes the .path file, so once that file exists
        // the copy has ended. The execute permission is needed because the desktop entry runs the
        // script directly.
        QVERIFY(writeFile(program.home() + u"/installer.sh"_s,
                          "#!/bin/sh\ncp \"$1\" '" + handed.toUtf8() + ".deb'\necho \"$1\" > '" + handed.toUtf8() + ".path'\n",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The desktop puts the path of the opened file in place of %f, and the script receives it
        // as its first argument.
        QVERIFY(writeFile(program.home() + u"/.local/share/applications/stand-in-installer.desktop"_s,
                          "[Desktop Entry]\nType=Application\nName=Package installer\nExec=" + program.home().toUtf8()
                              + "/installer.sh %f\nMimeType=application/vnd.debian.binary-package;\n"));
        // The value must be the file name of the desktop entry written above, and the type must
        // match its MimeType line, or the default would not lead to the script.
        QVERIFY(writeFile(program.home() + u"/.config/mimeapps.list"_s,
                          "[Default Applications]\napplication/vnd.debian.binary-package=stand-in-installer.desktop\n"));

        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"Mise à jour requise — version minimale 9.0.0"_s));
        JOURNEY(program, program.waitFor(u"Nouvelle carte"_s));
        program.snap(u"update-page"_s);
        JOURNEY(program, program.clickRole(u"Télécharger et installer"_s, u"button"_s));
        QCOMPARE(program.waitExit(), 0);

        // The handler is a process of its own and can still be running when the program has ended,
        // so its file is awaited, not expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(handed + u".path"_s), 30000);
        const QString path = QString::fromUtf8(readFile(handed + u".path"_s)).trimmed();
        // The name is the one the program gives its download, such as /Skyvane_Setup_12.deb, not
        // the skyvane_9.0.0+1_amd64.deb of the server's address. The newline that echo adds was
        // trimmed above, or it would be part of the compared path.
        QVERIFY2(QRegularExpression(u"/Skyvane_Setup_\\d+\\.deb$"_s).match(path).hasMatch(), qPrintable(path));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(handed + u".deb"_s), package, 10000);
        QVERIFY(!program.output().contains(u"Failed to start installer"_s));
    }
};

QTEST_GUILESS_MAIN(JourneyUpdate)
#include "journey_update.moc"
