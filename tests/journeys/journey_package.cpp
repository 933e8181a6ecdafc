// The Debian package of the build: made by cpack from the built files, unpacked into a scratch
// root, its desktop files accepted by the desktop's own checkers, its Depends covering what its
// programs link, and the program started from there, from another folder, to the sign-in card.
#include "JourneyProgram.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int code = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(600000))
        return {-1, u"did not end: "_s + program};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

#define RUNS(result)                                                                                                 \
    do {                                                                                                           \
        const Run run_ = (result);                                                                                 \
        QVERIFY2(run_.code == 0, qPrintable(QStringLiteral(#result) + u'\n' + run_.output));                      \
    } while (false)

bool isElf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "\x7f" "ELF";
}

} // namespace

class JourneyPackage : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    QString package;
    QString root;

private slots:
    void initTestCase()
    {
        // From the built files: cpack installs them, it builds nothing.
        RUNS(run(u"cpack"_s, {u"-G"_s, u"DEB"_s, u"--config"_s, QStringLiteral(SKYVANE_BUILD_DIR "/CPackConfig.cmake"),
                              u"-B"_s, work.filePath(u"out"_s)}));
        const QStringList debs = QDir(work.filePath(u"out"_s)).entryList({u"*.deb"_s}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        package = work.filePath(u"out/"_s + debs.first());
        root = work.filePath(u"root"_s);
        RUNS(run(u"dpkg-deb"_s, {u"-x"_s, package, root}));
    }

    void namedAsDebianNamesIt()
    {
        QVERIFY2(QRegularExpression(u"^skyvane_\\d+\\.\\d+\\.\\d+\\+\\d+_amd64\\.deb$"_s).match(QFileInfo(package).fileName()).hasMatch(),
                 qPrintable(package));
    }

    void desktopFilesPassTheirCheckers()
    {
        const QStringList entries = QDir(root + u"/usr/share/applications"_s).entryList({u"*.desktop"_s}, QDir::Files);
        QCOMPARE(entries.size(), 1);
        const QString entry = root + u"/usr/share/applications/"_s + entries.first();
        RUNS(run(u"desktop-file-validate"_s, {entry}));
        const QStringList metainfo = QDir(root + u"/usr/share/metainfo"_s).entryList({u"*.metainfo.xml"_s}, QDir::Files);
        QCOMPARE(metainfo.size(), 1);
        RUNS(run(u"appstreamcli"_s, {u"validate"_s, u"--no-net"_s, root + u"/usr/share/metainfo/"_s + metainfo.first()}));

        // The entry starts the packaged program and shows the packaged icon.
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(u"Desktop Entry"_s);
        const QString exec = desktop.value(u"Exec"_s).toString();
        QVERIFY(QFileInfo(root + u"/usr/bin/"_s + exec).isExecutable());
        const QString icon = desktop.value(u"Icon"_s).toString();
        QVERIFY2(QFile::exists(root + u"/usr/share/icons/hicolor/256x256/apps/"_s + icon + u".png"_s), qPrintable(icon));
        QCOMPARE(QFileInfo(entries.first()).completeBaseName(), metainfo.first().section(u'.', 0, -3));
    }

    // Every library the packaged programs link comes from a package the Depends names.
    void dependsCoversWhatItLinks()
    {
        const Run fields = run(u"dpkg-deb"_s, {u"-f"_s, package, u"Depends"_s});
        QCOMPARE(fields.code, 0);
        QSet<QString> depends;
        for (const QString& item : fields.output.split(u',', Qt::SkipEmptyParts))
            depends.insert(item.trimmed().section(u' ', 0, 0));
        QVERIFY(!depends.isEmpty());

        int programs = 0;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!isElf(file))
                continue;
            ++programs;
            const Run needed = run(u"ldd"_s, {file});
            QVERIFY2(needed.code == 0 && !needed.output.contains(u"not found"_s), qPrintable(file + u'\n' + needed.output));
            static const QRegularExpression line(u"^\\s*(\\S+) => (/\\S+)"_s, QRegularExpression::MultilineOption);
            const Run direct = run(u"readelf"_s, {u"-d"_s, file});
            for (auto match = line.globalMatch(needed.output); match.hasNext();) {
                const QRegularExpressionMatch m = match.next();
                if (!direct.output.contains(u"["_s + m.captured(1) + u"]"_s))
                    continue;  // pulled in by another library, whose package depends on it
                if (m.captured(2).startsWith(root + u'/'))
                    continue;  // one of the package's own
                // Debian lists a library under the path the dynamic linker names or under its target.
                Run owner = run(u"dpkg-query"_s, {u"-S"_s, m.captured(2)});
                if (owner.code != 0)
                    owner = run(u"dpkg-query"_s, {u"-S"_s, QFileInfo(m.captured(2)).canonicalFilePath()});
                QVERIFY2(owner.code == 0, qPrintable(owner.output));
                const QString name = owner.output.section(u':', 0, 0);
                QVERIFY2(depends.contains(name), qPrintable(file + u" links "_s + m.captured(1) + u" of "_s + name));
            }
        }
        // The program, the application library, the merge module, the media probe, and the PDF
        // view's and the player's libraries with their plugins.
        QCOMPARE(programs, 8);
    }

    void startsFromTheUnpackedRoot()
    {
        JourneyProgram program;
        program.setProgram(root + u"/usr/bin/Skyvane"_s);
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
        program.snap(u"sign-in"_s);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
        program.stop();
    }
};

QTEST_GUILESS_MAIN(JourneyPackage)
#include "journey_package.moc"
